#include "platform/roads/PlanarFaces.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace rc {

double PlanarFaces::PseudoAngle(double dx, double dz) {
    // The "diamond angle": position along the unit diamond |x| + |z| = 1, one unit a quadrant.
    const double sum = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
    if (sum == 0) return 0;
    const double p = dz / sum;  // -1 .. 1
    return dx >= 0 ? (dz >= 0 ? p : 4 + p) : 2 - p;
}

std::vector<std::vector<int>> PlanarFaces::BoundedFaces(std::span<const Vector2z> points,
                                                        std::span<const Edge> edges,
                                                        std::span<const Vector2z> directions,
                                                        std::span<const double> areaTerms) {
    const int n = static_cast<int>(points.size());
    const int halfCount = static_cast<int>(edges.size()) * 2;
    const bool givenDirections = directions.size() == static_cast<size_t>(halfCount);
    const bool givenAreas = areaTerms.size() == static_cast<size_t>(halfCount);
    auto usable = [&](const Edge& e) { return e.a != e.b && e.a >= 0 && e.b >= 0 && e.a < n && e.b < n; };

    // Half-edges grouped by start vertex (compressed rows), each group sorted by leaving angle.
    std::vector<int> offsets(static_cast<size_t>(n) + 1, 0);
    for (const Edge& e : edges)
        if (usable(e)) {
            ++offsets[static_cast<size_t>(e.a) + 1];
            ++offsets[static_cast<size_t>(e.b) + 1];
        }
    for (int v = 0; v < n; ++v) offsets[static_cast<size_t>(v) + 1] += offsets[static_cast<size_t>(v)];
    struct Slot {
        double angle;
        int halfEdge;
    };
    std::vector<Slot> slots(static_cast<size_t>(offsets.back()));
    {
        std::vector<int> fill(offsets.begin(), offsets.end() - 1);
        for (int h = 0; h < halfCount; ++h) {
            const Edge& e = edges[static_cast<size_t>(h >> 1)];
            if (!usable(e)) continue;
            const int from = (h & 1) ? e.b : e.a;
            double dx, dz;
            if (givenDirections) {
                dx = directions[static_cast<size_t>(h)].x;
                dz = directions[static_cast<size_t>(h)].z;
            } else {
                const int to = (h & 1) ? e.a : e.b;
                dx = static_cast<double>(points[static_cast<size_t>(to)].x) -
                     points[static_cast<size_t>(from)].x;
                dz = static_cast<double>(points[static_cast<size_t>(to)].z) -
                     points[static_cast<size_t>(from)].z;
            }
            slots[static_cast<size_t>(fill[static_cast<size_t>(from)]++)] = {PseudoAngle(dx, dz), h};
        }
    }
    auto before = [](const Slot& x, const Slot& y) {
        return x.angle < y.angle || (x.angle == y.angle && x.halfEdge < y.halfEdge);
    };
    std::vector<int> position(static_cast<size_t>(halfCount), -1);
    for (int v = 0; v < n; ++v) {
        Slot* first = slots.data() + offsets[static_cast<size_t>(v)];
        Slot* last = slots.data() + offsets[static_cast<size_t>(v) + 1];
        if (last - first > 8) {
            std::sort(first, last, before);
        } else {  // road junctions have a handful of roads: insertion sort beats std::sort there
            for (Slot* i = first + 1; i < last; ++i)
                for (Slot* j = i; j > first && before(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
        }
        for (Slot* s = first; s < last; ++s)
            position[static_cast<size_t>(s->halfEdge)] = static_cast<int>(s - slots.data());
    }

    // After arriving at v along u -> v, a face with its inside on the left goes on along the edge that comes
    // next clockwise from v -> u, which is the one before it in counter-clockwise order.
    std::vector<int> next(static_cast<size_t>(halfCount), -1);
    for (int h = 0; h < halfCount; ++h) {
        const int twin = h ^ 1;
        const int p = position[static_cast<size_t>(twin)];
        if (p < 0) continue;
        const Edge& e = edges[static_cast<size_t>(h >> 1)];
        const int v = (h & 1) ? e.a : e.b;
        const int lo = offsets[static_cast<size_t>(v)];
        const int hi = offsets[static_cast<size_t>(v) + 1];
        next[static_cast<size_t>(h)] = slots[static_cast<size_t>(p == lo ? hi - 1 : p - 1)].halfEdge;
    }

    auto areaTerm = [&](int h) -> double {
        if (givenAreas) return areaTerms[static_cast<size_t>(h)];
        const Edge& e = edges[static_cast<size_t>(h >> 1)];
        const Vector2z& p = points[static_cast<size_t>((h & 1) ? e.b : e.a)];
        const Vector2z& q = points[static_cast<size_t>((h & 1) ? e.a : e.b)];
        return 0.5 * (static_cast<double>(p.x) * q.z - static_cast<double>(q.x) * p.z);
    };

    std::vector<std::vector<int>> faces;
    std::vector<uint8_t> visited(static_cast<size_t>(halfCount), 0);
    std::vector<int> loop;
    for (int start = 0; start < halfCount; ++start) {
        if (visited[static_cast<size_t>(start)] || next[static_cast<size_t>(start)] < 0) continue;
        // Walk the face, cancelling every half-edge that is directly followed by its twin: a dead end.
        loop.clear();
        int h = start;
        do {
            visited[static_cast<size_t>(h)] = 1;
            if (!loop.empty() && loop.back() == (h ^ 1))
                loop.pop_back();
            else
                loop.push_back(h);
            h = next[static_cast<size_t>(h)];
        } while (h != start && !visited[static_cast<size_t>(h)]);
        size_t lo = 0;
        while (loop.size() - lo >= 2 && loop[lo] == (loop.back() ^ 1)) {
            ++lo;
            loop.pop_back();
        }
        if (loop.size() - lo < 2) continue;
        double area = 0;
        for (size_t i = lo; i < loop.size(); ++i) area += areaTerm(loop[i]);
        if (area > 0) faces.emplace_back(loop.begin() + static_cast<std::ptrdiff_t>(lo), loop.end());
    }
    return faces;
}

std::vector<std::vector<int>> PlanarFaces::BoundedFaceVertices(std::span<const Vector2z> points,
                                                               std::span<const Edge> edges) {
    std::vector<std::vector<int>> faces = BoundedFaces(points, edges);
    for (std::vector<int>& face : faces)
        for (int& h : face) h = From(edges, h);
    return faces;
}

}  // namespace rc

#include "platform/roads/PlanarFaces.h"

#include <algorithm>
#include <utility>

namespace rc {

double PlanarFaces::PseudoAngle(double dx, double dz) {
    // The "diamond angle": position along the unit diamond |x| + |z| = 1, one unit a quadrant.
    const double sum = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
    if (sum == 0) return 0;
    const double p = dz / sum;  // -1 .. 1
    return dx >= 0 ? (dz >= 0 ? p : 4 + p) : 2 - p;
}

const PlanarFaces::FaceList& PlanarFaces::Find(std::span<const Vector2z> points, std::span<const Edge> edges,
                                               std::span<const Vector2z> directions,
                                               std::span<const double> areaTerms) {
    const int n = static_cast<int>(points.size());
    const int edgeCount = static_cast<int>(edges.size());
    const bool givenDirections = directions.size() == static_cast<size_t>(edgeCount) * 2;
    const bool givenAreas = areaTerms.size() == static_cast<size_t>(edgeCount) * 2;
    auto usable = [&](const Edge& e) { return e.a != e.b && e.a >= 0 && e.b >= 0 && e.a < n && e.b < n; };

    // Half-edges grouped by start vertex (compressed rows), with their leaving angles; and each edge's share
    // of the signed area of the face on its left.
    offsets_.assign(static_cast<size_t>(n) + 1, 0);
    for (const Edge& e : edges)
        if (usable(e)) {
            ++offsets_[static_cast<size_t>(e.a) + 1];
            ++offsets_[static_cast<size_t>(e.b) + 1];
        }
    for (int v = 0; v < n; ++v) offsets_[static_cast<size_t>(v) + 1] += offsets_[static_cast<size_t>(v)];
    slots_.resize(static_cast<size_t>(offsets_.back()));
    fill_.assign(offsets_.begin(), offsets_.end() - 1);
    area_.resize(static_cast<size_t>(edgeCount) * 2);
    for (int e = 0; e < edgeCount; ++e) {
        const Edge& edge = edges[static_cast<size_t>(e)];
        if (!usable(edge)) continue;
        const Vector2z& a = points[static_cast<size_t>(edge.a)];
        const Vector2z& b = points[static_cast<size_t>(edge.b)];
        float forward, backward;
        if (givenDirections) {
            forward = static_cast<float>(PseudoAngle(directions[2 * static_cast<size_t>(e)].x,
                                                     directions[2 * static_cast<size_t>(e)].z));
            backward = static_cast<float>(PseudoAngle(directions[2 * static_cast<size_t>(e) + 1].x,
                                                      directions[2 * static_cast<size_t>(e) + 1].z));
        } else {
            forward = static_cast<float>(
                PseudoAngle(static_cast<double>(b.x) - a.x, static_cast<double>(b.z) - a.z));
            backward = forward >= 2 ? forward - 2 : forward + 2;  // the opposite direction
        }
        slots_[static_cast<size_t>(fill_[static_cast<size_t>(edge.a)]++)] = {forward, 2 * e};
        slots_[static_cast<size_t>(fill_[static_cast<size_t>(edge.b)]++)] = {backward, 2 * e + 1};
        if (givenAreas) {
            area_[2 * static_cast<size_t>(e)] = areaTerms[2 * static_cast<size_t>(e)];
            area_[2 * static_cast<size_t>(e) + 1] = areaTerms[2 * static_cast<size_t>(e) + 1];
        } else {
            const double term = 0.5 * (static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z);
            area_[2 * static_cast<size_t>(e)] = term;
            area_[2 * static_cast<size_t>(e) + 1] = -term;
        }
    }

    // Sort each vertex's half-edges counter-clockwise. After arriving at v along u -> v, a face with its
    // inside on the left goes on along the edge that comes next clockwise from v -> u: the one before it.
    next_.assign(static_cast<size_t>(edgeCount) * 2, -1);
    auto before = [](const Slot& x, const Slot& y) {
        return x.angle < y.angle || (x.angle == y.angle && x.halfEdge < y.halfEdge);
    };
    Slot* const base = slots_.data();
    for (int v = 0; v < n; ++v) {
        Slot* first = base + offsets_[static_cast<size_t>(v)];
        Slot* last = base + offsets_[static_cast<size_t>(v) + 1];
        if (first == last) continue;
        if (last - first > 8) {
            std::sort(first, last, before);
        } else {  // road junctions have a handful of roads: insertion sort beats std::sort there
            for (Slot* i = first + 1; i < last; ++i)
                for (Slot* j = i; j > first && before(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
        }
        int previous = (last - 1)->halfEdge;
        for (Slot* s = first; s < last; ++s) {
            next_[static_cast<size_t>(s->halfEdge ^ 1)] = previous;
            previous = s->halfEdge;
        }
    }

    if (keepTurns_) turns_ = next_;

    // Walk each face straight into the output, cancelling every half-edge that is directly followed by its
    // twin (a dead end; their area shares cancel too); a face that turns out unbounded is taken back.
    // A walked half-edge's next is set to -2, which also marks it visited.
    faces_.halfEdges.clear();
    faces_.starts.assign(1, 0);
    std::vector<int>& out = faces_.halfEdges;
    for (int start = 0; start < 2 * edgeCount; ++start) {
        if (next_[static_cast<size_t>(start)] < 0) continue;
        const size_t first = out.size();
        double area = 0;
        int h = start;
        while (h >= 0 && next_[static_cast<size_t>(h)] >= 0) {
            if (out.size() > first && out.back() == (h ^ 1))
                out.pop_back();
            else
                out.push_back(h);
            area += area_[static_cast<size_t>(h)];
            const int following = next_[static_cast<size_t>(h)];
            next_[static_cast<size_t>(h)] = -2;
            h = following;
        }
        size_t lo = first;
        while (out.size() - lo >= 2 && out[lo] == (out.back() ^ 1)) {
            ++lo;
            out.pop_back();
        }
        if (out.size() - lo < 2 || !(area > 0)) {
            out.resize(first);
            continue;
        }
        if (lo > first)
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(first),
                      out.begin() + static_cast<std::ptrdiff_t>(lo));
        faces_.starts.push_back(static_cast<int>(out.size()));
    }
    return faces_;
}

std::vector<std::vector<int>> PlanarFaces::BoundedFaces(std::span<const Vector2z> points,
                                                        std::span<const Edge> edges,
                                                        std::span<const Vector2z> directions,
                                                        std::span<const double> areaTerms) {
    PlanarFaces finder;
    const FaceList& list = finder.Find(points, edges, directions, areaTerms);
    std::vector<std::vector<int>> faces;
    faces.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) faces.emplace_back(list[i].begin(), list[i].end());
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

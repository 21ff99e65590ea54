/*
 * Supplies the clipping, overlap, distance, cutting and box routines that lots and buildings are
 * shaped with. Pulling back, insetting and convex clipping are all repeated half-plane clips, and
 * they take the left of each edge as the inside, so their polygons must run counter-clockwise.
 * Every edge carries a width through clips and cuts, which is how a finished lot still knows which
 * of its edges lie along a road. An empty result means that nothing is left or that no cut was
 * possible, and callers have to check for it.
 */
#include "platform/roads/CellGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rc {

// Walks the edges once, keeping corners on the inner side and adding a point wherever an edge
// crosses the line. The normal must have unit length for `shift` to be a distance.
CellGeometry::Piece CellGeometry::ClipHalfPlane(const Piece& in, P a, P normal, double shift, double label) {
    Piece out;
    const size_t n = in.points.size();
    auto side = [&](P x) { return Dot(x - a, normal) - shift; };
    for (size_t i = 0; i < n; ++i) {
        const P cur = in.points[i], nxt = in.points[(i + 1) % n];
        const double sc = side(cur), sn = side(nxt);
        if (sc >= 0) {
            out.points.push_back(cur);
            out.widths.push_back(in.widths[i]);
        }
        if ((sc >= 0) != (sn >= 0)) {
            // The ends lie on different sides, so the divisor cannot be zero. With distances -1
            // and 3, t is 0.25, a quarter of the way along the edge.
            const double t = sc / (sc - sn);
            out.points.push_back(cur + (nxt - cur) * t);
            // Leaving the kept side the new edge runs along the line; entering, it continues the old edge.
            out.widths.push_back(sc >= 0 ? label : in.widths[i]);
        }
    }
    return out;
}

CellGeometry::Piece CellGeometry::Rectangle(P lo, P hi) {
    return {{{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, {0, 0, 0, 0}};
}

// Clips a rectangle by each edge's half-plane instead of moving the piece's own corners, so a
// concave piece also gives a convex lot, or nothing if no point lies inside all the half-planes.
CellGeometry::Piece CellGeometry::PullBack(const Piece& piece) {
    P lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const P& p : piece.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
    }
    // Grown by 1 so that the rectangle's own sides lie outside the piece and are cut away by its
    // edges.
    Piece lot = Rectangle(lo - P{1, 1}, hi + P{1, 1});
    const size_t n = piece.points.size();
    for (size_t i = 0; i < n && lot.points.size() >= 3; ++i) {
        const P a = piece.points[i], b = piece.points[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        const double w = piece.widths[i];
        // A road 6 wide pulls the edge in by 3.25. A cut pulls it in by 0.25 on either side, which
        // leaves 0.5 between neighbouring lots.
        const double shift = w > 0 ? w / 2 + kLotMargin : kLotGap / 2;
        lot = ClipHalfPlane(lot, a, LeftNormal(b - a), shift, w);
    }
    return lot;
}

std::vector<CellGeometry::P> CellGeometry::Inset(const std::vector<P>& convex, double d) {
    Piece out{convex, std::vector<double>(convex.size(), 0)};
    const size_t n = convex.size();
    for (size_t i = 0; i < n && out.points.size() >= 3; ++i) {
        // Edges come from the untouched input, not from the shrinking result, so each is moved by
        // exactly `d`: a square of side 10 inset by 3 keeps side 4.
        const P a = convex[i], b = convex[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        out = ClipHalfPlane(out, a, LeftNormal(b - a), d, 0);
    }
    return out.points;
}

std::vector<CellGeometry::P> CellGeometry::ClipConvex(const std::vector<P>& subject,
                                                      const std::vector<P>& clip) {
    Piece out{subject, std::vector<double>(subject.size(), 0)};
    const size_t n = clip.size();
    for (size_t i = 0; i < n && out.points.size() >= 3; ++i) {
        const P a = clip[i], b = clip[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        out = ClipHalfPlane(out, a, LeftNormal(b - a), 0, 0);
    }
    return out.points;
}

bool CellGeometry::ConvexOverlap(const std::vector<P>& a, const std::vector<P>& b) {
    for (const std::vector<P>* poly : {&a, &b}) {
        const size_t n = poly->size();
        for (size_t i = 0; i < n; ++i) {
            const P e = (*poly)[(i + 1) % n] - (*poly)[i];
            const P axis = LeftNormal(e);
            double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
            for (const P& p : a) aMin = std::min(aMin, Dot(p, axis)), aMax = std::max(aMax, Dot(p, axis));
            for (const P& p : b) bMin = std::min(bMin, Dot(p, axis)), bMax = std::max(bMax, Dot(p, axis));
            // The slack of 1e-7 lets polygons that share an edge count as apart despite rounding.
            if (aMax <= bMin + 1e-7 || bMax <= aMin + 1e-7) return false;
        }
    }
    return true;
}

double CellGeometry::SegmentToConvex(P a, P b, const std::vector<P>& poly) {
    const size_t n = poly.size();
    bool inside = true;
    // Testing `a` is enough: if only `b` is inside, the segment crosses an edge and the loop below
    // returns 0.
    for (size_t i = 0; i < n; ++i)
        if (Cross(poly[(i + 1) % n] - poly[i], a - poly[i]) < 0) inside = false;
    if (inside) return 0;
    double best = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        const P c = poly[i], d = poly[(i + 1) % n];
        double t, u;
        if (Intersect(a, b, c, d, t, u)) return 0;
        // Two segments that do not cross are closest at an end of one of them. The distance from
        // `d` is left out because `d` is the next edge's `c`.
        best = std::min(
            {best, DistanceToSegment(a, c, d), DistanceToSegment(b, c, d), DistanceToSegment(c, a, b)});
    }
    return best;
}

// Inserts the crossings into the outline, pairs them along the line, then walks the ring and jumps
// between partners, so a concave polygon can fall into more than two pieces. `axis` must be a unit
// vector, as the distances and the nudge are measured along it.
std::vector<CellGeometry::Piece> CellGeometry::SplitByLine(const Piece& piece, P c, P axis, double scale) {
    const std::vector<P>& pts = piece.points;
    const size_t n = pts.size();
    std::vector<double> s(n);
    for (int attempt = 0;; ++attempt) {
        bool clear = true;
        for (size_t i = 0; i < n; ++i) {
            s[i] = Dot(pts[i] - c, axis);
            if (std::abs(s[i]) < 1e-7 * scale) clear = false;
        }
        if (clear) break;
        if (attempt == 6) return {};
        // The nudges add up: at scale 1000 the line moves by 0.1, then 0.2 more, and after six
        // tries the cut is given up. Keeping corners off the line is also what lets a side of
        // exactly 0 mark a crossing.
        c = c + axis * (1e-4 * scale * (attempt + 1));
    }
    // The outline with the crossing points put in; crossings are paired in their order along the line.
    struct Vertex {
        P p;
        double width;  // of the edge that starts here
        double side;   // 0 at a crossing
        double along;
        int partner = -1;
    };
    std::vector<Vertex> ring;
    std::vector<int> crossings;
    const P dir{-axis.z, axis.x};
    for (size_t i = 0; i < n; ++i) {
        ring.push_back({pts[i], piece.widths[i], s[i], 0});
        const size_t j = (i + 1) % n;
        if ((s[i] > 0) != (s[j] > 0)) {
            const double t = s[i] / (s[i] - s[j]);
            const P x = pts[i] + (pts[j] - pts[i]) * t;
            crossings.push_back(static_cast<int>(ring.size()));
            ring.push_back({x, piece.widths[i], 0, Dot(x, dir)});
        }
    }
    if (crossings.size() < 2 || crossings.size() % 2) return {};
    std::vector<int> order = crossings;
    // Sorted along the line, crossings alternate between entering and leaving the polygon. For a U
    // cut through both arms at 0, 2, 8 and 10, the pairs are 0-2 and 8-10, and the gap from 2 to 8
    // stays outside.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return ring[static_cast<size_t>(a)].along < ring[static_cast<size_t>(b)].along;
    });
    for (size_t k = 0; k + 1 < order.size(); k += 2) {
        ring[static_cast<size_t>(order[k])].partner = order[k + 1];
        ring[static_cast<size_t>(order[k + 1])].partner = order[k];
    }
    const size_t m = ring.size();
    std::vector<char> used(m, 0);
    std::vector<Piece> pieces;
    // Each walk starts at a corner no earlier piece has taken and traces one piece. Crossings are
    // not used as starts, because they belong to the pieces on both sides.
    for (size_t start = 0; start < m; ++start) {
        if (used[start] || ring[start].side == 0) continue;
        Piece out;
        size_t i = start;
        // The limit ends a walk that would never return to its start.
        for (size_t guard = 0; guard < 2 * m + 2; ++guard) {
            used[i] = 1;
            if (ring[i].side == 0) {
                // Arrived at a crossing: the piece runs along the cut to the partner, then on from there.
                const size_t j = static_cast<size_t>(ring[i].partner);
                out.points.push_back(ring[i].p);
                out.widths.push_back(0);
                used[j] = 1;
                out.points.push_back(ring[j].p);
                out.widths.push_back(ring[j].width);
                i = (j + 1) % m;
            } else {
                out.points.push_back(ring[i].p);
                out.widths.push_back(ring[i].width);
                i = (i + 1) % m;
            }
            if (i == start) break;
        }
        if (i != start) return {};  // not a simple polygon after all
        if (out.points.size() >= 3 && Area(out.points) > 0) pieces.push_back(std::move(out));
    }
    // A single piece counts as no cut, so a caller that recurses on the result does not get the
    // same polygon back.
    return pieces.size() >= 2 ? pieces : std::vector<Piece>{};
}

// Builds the convex hull and tries a box along each hull edge, since a minimum-area rectangle has
// a side on one of them. `points` must not be empty; points that all coincide give a box with both
// sides 0.
CellGeometry::Box CellGeometry::OrientedBox(const std::vector<P>& points) {
    std::vector<P> sorted = points;
    std::sort(sorted.begin(), sorted.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<P> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (const P& p : sorted) {
            while (hull.size() >= base + 2 &&
                   Cross(hull.back() - hull[hull.size() - 2], p - hull[hull.size() - 2]) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of this chain is the first of the next, so it is removed to avoid a
        // duplicate.
        hull.pop_back();
        std::reverse(sorted.begin(), sorted.end());
    }
    Box best;
    double bestArea = INFINITY;
    for (size_t i = 0; i < hull.size(); ++i) {
        const P e = Unit(hull[(i + 1) % hull.size()] - hull[i]);
        if (Length(e) == 0) continue;
        const P f{-e.z, e.x};
        double eMin = INFINITY, eMax = -INFINITY, fMin = INFINITY, fMax = -INFINITY;
        for (const P& p : hull) {
            eMin = std::min(eMin, Dot(p, e)), eMax = std::max(eMax, Dot(p, e));
            fMin = std::min(fMin, Dot(p, f)), fMax = std::max(fMax, Dot(p, f));
        }
        const double area = (eMax - eMin) * (fMax - fMin);
        if (area < bestArea) {
            bestArea = area;
            // The extents are measured from the origin along e and f, so their midpoints lead
            // straight back to the centre in world coordinates.
            const P centre = e * ((eMin + eMax) / 2) + f * ((fMin + fMax) / 2);
            const bool eLong = eMax - eMin >= fMax - fMin;
            best = {centre, eLong ? e : f, std::max(eMax - eMin, fMax - fMin),
                    std::min(eMax - eMin, fMax - fMin)};
        }
    }
    return best;
}

}  // namespace rc

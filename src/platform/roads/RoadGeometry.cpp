/*
 * Answers ground-plane questions about segments, polylines and outlines, and keeps no state
 * between calls. Segment tests rest on the sign of Orient; IsSimple builds on them, and polyline
 * distance reduces to DistanceToSegment. An outline is a list of corners whose last joins back to
 * the first, so the first is not repeated at the end. Subdivide alone works on whole 3D points,
 * heights included.
 */
#include "platform/roads/RoadGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PortableMath.h"

namespace rc {

namespace {

double Cross(double ax, double az, double bx, double bz) {
    return ax * bz - az * bx;
}

// Orientation of c relative to the line ab: >0 left, <0 right, 0 on it.
double Orient(Vector2z a, Vector2z b, Vector2z c) {
    return Cross(static_cast<double>(b.x) - a.x, static_cast<double>(b.z) - a.z,
                 static_cast<double>(c.x) - a.x, static_cast<double>(c.z) - a.z);
}

// Checks only the bounding box of ab, so the answer holds only for a p already known to lie on the
// line through a and b. SegmentsIntersect calls it just where Orient gave 0.
bool OnSegment(Vector2z a, Vector2z b, Vector2z p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.z, b.z) <= p.z &&
           p.z <= std::max(a.z, b.z);
}

int SignOf(double v) {
    return (v > 0) - (v < 0);
}

}  // namespace

bool RoadGeometry::SegmentsIntersect(Vector2z a, Vector2z b, Vector2z c, Vector2z d) {
    // For a = (0,0), b = (4,4), c = (0,4), d = (4,0), Orient gives 16 for c and -16 for d: they
    // lie on opposite sides of ab. The segments cross when the same holds for a and b relative to
    // cd.
    const int o1 = SignOf(Orient(a, b, c)), o2 = SignOf(Orient(a, b, d));
    const int o3 = SignOf(Orient(c, d, a)), o4 = SignOf(Orient(c, d, b));
    if (o1 != o2 && o3 != o4) return true;
    // Reached for collinear or touching cases: an endpoint on the other segment's line counts only
    // if it also lies between that segment's ends.
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
           (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

double RoadGeometry::DistanceToSegment(Vector2z p, Vector2z a, Vector2z b) {
    const double dx = static_cast<double>(b.x) - a.x, dz = static_cast<double>(b.z) - a.z;
    const double px = static_cast<double>(p.x) - a.x, pz = static_cast<double>(p.z) - a.z;
    const double len2 = dx * dx + dz * dz;
    // t is where p projects onto ab, held to the segment. With a = (0,0), b = (10,0), p = (13,4),
    // 130 / 100 is cut to 1 and the distance is measured from b: 5. A segment of no length keeps t
    // = 0, which avoids dividing by zero and measures to a.
    const double t = len2 > 0 ? std::clamp((px * dx + pz * dz) / len2, 0.0, 1.0) : 0.0;
    return PortableMath::Hypot(px - t * dx, pz - t * dz);
}

double RoadGeometry::DistanceToPolyline(Vector2z p, std::span<const Vector3> polyline) {
    // Infinity lets a caller take the minimum over several polylines without treating empty ones
    // apart.
    if (polyline.empty()) return INFINITY;
    if (polyline.size() == 1) return DistanceToSegment(p, Flat(polyline[0]), Flat(polyline[0]));
    double best = INFINITY;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        best = std::min(best, DistanceToSegment(p, Flat(polyline[i]), Flat(polyline[i + 1])));
    return best;
}

double RoadGeometry::SignedArea(std::span<const Vector2z> outline) {
    double twice = 0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vector2z& p = outline[i];
        const Vector2z& q = outline[(i + 1) % n];
        // Shoelace sum: each edge adds twice the signed area of its triangle with the origin. The
        // unit square (0,0), (1,0), (1,1), (0,1) sums to 2, so the area is 1.
        twice += static_cast<double>(p.x) * q.z - static_cast<double>(q.x) * p.z;
    }
    return twice / 2;
}

bool RoadGeometry::Contains(std::span<const Vector2z> outline, Vector2z p) {
    bool inside = false;
    for (size_t i = 0, n = outline.size(), j = n - 1; i < n; j = i++) {
        const Vector2z& a = outline[i];
        const Vector2z& b = outline[j];
        // Counts edges crossed by a ray from p towards +x. A corner exactly at p's height counts
        // as not above, so a ray through a corner is not counted twice where the outline passes
        // through it. Level edges fail the test, which keeps the division below from having a zero
        // divisor.
        if ((a.z > p.z) != (b.z > p.z)) {
            const double x = a.x + (static_cast<double>(p.z) - a.z) * (static_cast<double>(b.x) - a.x) /
                                       (static_cast<double>(b.z) - a.z);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool RoadGeometry::IsSimple(std::span<const Vector2z> outline) {
    const size_t n = outline.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // The first and last edges also share a corner, outline[0], although their indices are
            // far apart.
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            const Vector2z a = outline[i], b = outline[(i + 1) % n];
            const Vector2z c = outline[j], d = outline[(j + 1) % n];
            if (!neighbours) {
                if (SegmentsIntersect(a, b, c, d)) return false;
            } else if (n > 3) {
                // Neighbours share one corner; they must not fold back over each other.
                const Vector2z shared = j == i + 1 ? b : a;
                const Vector2z u = j == i + 1 ? a : b, v = j == i + 1 ? d : c;
                // Collinear arms with a positive dot product leave the corner in the same
                // direction, so they overlap. Corners (0,0), (4,0), (2,0) give -4 x -2 = 8 and are
                // refused; a straight continuation gives a negative product and passes.
                if (Orient(u, shared, v) == 0 &&
                    ((static_cast<double>(u.x) - shared.x) * (static_cast<double>(v.x) - shared.x) +
                     (static_cast<double>(u.z) - shared.z) * (static_cast<double>(v.z) - shared.z)) > 0)
                    return false;
            }
        }
    return true;
}

std::vector<Vector3> RoadGeometry::Subdivide(std::span<const Vector3> polyline, float maxPiece) {
    std::vector<Vector3> out;
    if (polyline.empty()) return out;
    out.push_back(polyline[0]);
    // Without a usable limit each span stays one piece, so the points come back unchanged.
    const bool limit = std::isfinite(maxPiece) && maxPiece > 0;
    for (size_t i = 1; i < polyline.size(); ++i) {
        const Vector3 a = polyline[i - 1], b = polyline[i];
        const float length = Vector3::Distance(a, b);
        // At most 10,000 pieces a span, so that a tiny piece length cannot run away.
        const int pieces =
            limit ? std::clamp(static_cast<int>(std::ceil(length / maxPiece - 1e-4f)), 1, 10000) : 1;
        // A span of length 10 with maxPiece 4 gets 3 pieces, so points are added at 1/3 and 2/3.
        for (int k = 1; k < pieces; ++k)
            out.push_back(Vector3::LerpUnclamped(a, b, static_cast<float>(k) / static_cast<float>(pieces)));
        // The original point is stored rather than interpolated, so corners stay exact.
        out.push_back(b);
    }
    return out;
}

double RoadGeometry::AngleBetween(Vector2z u, Vector2z v) {
    const double lu = PortableMath::Hypot(u.x, u.z), lv = PortableMath::Hypot(v.x, v.z);
    if (lu == 0 || lv == 0) return 180;
    const double c = (static_cast<double>(u.x) * v.x + static_cast<double>(u.z) * v.z) / (lu * lv);
    // Rounding can push the cosine of parallel vectors just past 1 or -1, outside the domain of
    // the arc cosine, hence the clamp.
    return PortableMath::Acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232;
}

std::vector<Vector2z> RoadGeometry::Flat(std::span<const Vector3> points) {
    std::vector<Vector2z> out;
    out.reserve(points.size());
    for (const Vector3& p : points) out.push_back(Flat(p));
    return out;
}

}  // namespace rc

#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/PortableMath.h"

namespace rc {

// The cell generator's plane geometry, in double precision: points, pieces of a cell with a road width per
// edge, half-plane clipping, convex tests, cuts along a line and the minimum-area box. The small point
// operations are inline, as the road growth calls them in its inner loops.
class CellGeometry {
public:
    static constexpr double kPi = 3.14159265358979323846;
    static constexpr double kEps = 1e-9;
    // Gap between neighbouring lots, and between a lot and the edge of its road.
    static constexpr double kLotGap = 0.5;
    static constexpr double kLotMargin = 0.25;

    // A point or direction; its operations are found through its type (Dot(a, b), Length(a), ...).
    struct Point {
        double x = 0, z = 0;

        friend Point operator+(Point a, Point b) { return {a.x + b.x, a.z + b.z}; }
        friend Point operator-(Point a, Point b) { return {a.x - b.x, a.z - b.z}; }
        friend Point operator*(Point a, double s) { return {a.x * s, a.z * s}; }
        friend double Dot(Point a, Point b) { return a.x * b.x + a.z * b.z; }
        friend double Cross(Point a, Point b) { return a.x * b.z - a.z * b.x; }
        friend double Length(Point a) { return PortableMath::Hypot(a.x, a.z); }
        friend Point Unit(Point a) {
            const double l = Length(a);
            return l > 0 ? a * (1 / l) : Point{};
        }
        friend Point LeftNormal(Point d) { return Unit(Point{-d.z, d.x}); }
    };

    using P = Point;

    // A polygon whose edge i (from corner i to corner i + 1) carries a label: the width of the road along
    // it, or 0 for a cut.
    struct Piece {
        std::vector<P> points;
        std::vector<double> widths;
    };

    // The minimum-area rectangle around the points: its centre, its long axis (unit) and its two sides.
    struct Box {
        P centre;
        P axis;
        double longSide = 0, shortSide = 0;
    };

    static double Area(const std::vector<P>& poly) {
        double twice = 0;
        for (size_t i = 0, n = poly.size(); i < n; ++i) twice += Cross(poly[i], poly[(i + 1) % n]);
        return twice / 2;
    }

    static double AngleDegrees(P u, P v) {
        const double l = Length(u) * Length(v);
        if (l == 0) return 180;
        return PortableMath::Acos(std::clamp(Dot(u, v) / l, -1.0, 1.0)) * 180 / kPi;
    }

    static double DistanceToSegment(P p, P a, P b) {
        const P d = b - a;
        const double l2 = Dot(d, d);
        const double t = l2 > 0 ? std::clamp(Dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
        return Length(p - (a + d * t));
    }

    // Where segment pq first meets segment cd, as t along pq (and u along cd); false when they do not meet.
    static bool Intersect(P p, P q, P c, P d, double& t, double& u) {
        const P r = q - p, s = d - c;
        const double denom = Cross(r, s);
        const P cp = c - p;
        if (std::abs(denom) < kEps * (Length(r) * Length(s) + kEps)) {
            if (std::abs(Cross(cp, r)) > kEps * (Length(r) * Length(cp) + kEps))
                return false;  // parallel apart
            const double rr = Dot(r, r);
            if (rr == 0) return false;
            const double t0 = Dot(cp, r) / rr, t1 = Dot(d - p, r) / rr;
            const double lo = std::min(t0, t1), hi = std::max(t0, t1);
            if (hi < 0 || lo > 1) return false;
            t = std::max(lo, 0.0);
            const double ss = Dot(s, s);
            u = ss > 0 ? std::clamp(Dot(p + r * t - c, s) / ss, 0.0, 1.0) : 0.0;
            return true;
        }
        t = Cross(cp, s) / denom;
        u = Cross(cp, r) / denom;
        return t >= -kEps && t <= 1 + kEps && u >= -kEps && u <= 1 + kEps;
    }

    static bool Inside(const std::vector<P>& poly, P p) {
        bool inside = false;
        for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
            const P a = poly[i], b = poly[j];
            if ((a.z > p.z) != (b.z > p.z) && p.x < a.x + (p.z - a.z) * (b.x - a.x) / (b.z - a.z))
                inside = !inside;
        }
        return inside;
    }

    // Keeps the part of a convex polygon where Dot(x - a, normal) >= shift; the edge along the line gets
    // `label`.
    static Piece ClipHalfPlane(const Piece& in, P a, P normal, double shift, double label);
    static Piece Rectangle(P lo, P hi);
    // The intersection of the inner half-planes of the piece's edges, each pulled in by its width / 2 plus
    // the margin (roads) or by half the lot gap (cuts). Inside the piece's kernel, so inside the piece;
    // convex.
    static Piece PullBack(const Piece& piece);
    // A convex polygon pulled in by `d` on every side.
    static std::vector<P> Inset(const std::vector<P>& convex, double d);
    // The part of `subject` inside the convex polygon `clip`.
    static std::vector<P> ClipConvex(const std::vector<P>& subject, const std::vector<P>& clip);
    // Separating-axis test for two convex counter-clockwise polygons; touching does not count as overlap.
    static bool ConvexOverlap(const std::vector<P>& a, const std::vector<P>& b);
    // How far a segment comes to a convex polygon (0 when it touches or enters it).
    static double SegmentToConvex(P a, P b, const std::vector<P>& poly);
    // Cuts a simple polygon along the line through `c` across `axis` into the pieces on either side.
    // Corners on the line are avoided by nudging the line. Empty when the line misses the polygon.
    static std::vector<Piece> SplitByLine(const Piece& piece, P c, P axis, double scale);
    static Box OrientedBox(const std::vector<P>& points);
};

}  // namespace rc

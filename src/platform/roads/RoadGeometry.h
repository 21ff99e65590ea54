#pragma once

#include <span>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/geometry/Vector2z.h"

namespace rc {

// Ground-plane geometry shared by the graph test, the roads and the cells: positions are taken by their x and
// z, and everything is computed in double precision.
class RoadGeometry {
public:
    // True when the closed segments ab and cd have a point in common (touching counts).
    static bool SegmentsIntersect(Vector2z a, Vector2z b, Vector2z c, Vector2z d);
    static double DistanceToSegment(Vector2z p, Vector2z a, Vector2z b);
    // The smallest distance from p to the polyline's pieces (to its one point when it has one).
    static double DistanceToPolyline(Vector2z p, std::span<const Vector3> polyline);
    // Positive for a counter-clockwise outline (x to the right, z upwards).
    static double SignedArea(std::span<const Vector2z> outline);
    // Even-odd rule; points on an edge may count either way.
    static bool Contains(std::span<const Vector2z> outline, Vector2z p);
    // No two edges meet except neighbours at their shared corner, and there are at least three corners.
    static bool IsSimple(std::span<const Vector2z> outline);
    // The polyline with points added so that no piece is longer than maxPiece (points are never removed).
    static std::vector<Vector3> Subdivide(std::span<const Vector3> polyline, float maxPiece);
    // The angle in degrees (0 to 180) between two ground-plane directions; 180 when either is zero.
    static double AngleBetween(Vector2z u, Vector2z v);

    static Vector2z Flat(Vector3 p) { return {p.x, p.z}; }
    static std::vector<Vector2z> Flat(std::span<const Vector3> points);
};

}  // namespace rc

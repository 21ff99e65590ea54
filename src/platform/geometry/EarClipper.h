#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry/Vector2z.h"

namespace rc {

// Triangulates ground-plane outlines by ear clipping for the road network's cell, sidewalk and building
// meshes. Stateless; every operation is class-wide.
class EarClipper {
public:
    // Indices into points, three per triangle. The outline is expected counter-clockwise with x to the right
    // and z upwards; every triangle then comes out clockwise in that view. After every ear the scan for the
    // next starts over, at the corner of the second-lowest remaining index (the lowest comes last); the
    // triangles are listed last-clipped first and each reversed, so an ear clipped as (a, b, c) is written
    // (c, b, a), after the final triangle. Fewer than three points give none; an outline where clipping gets
    // stuck (clockwise, say) ends with the triangle of its first three remaining vertices.
    static std::vector<int32_t> Triangulate(std::span<const Vector2z> points);

    // The cross product of p1 - p3 and p2 - p3: positive when p1, p2, p3 turn counter-clockwise, negative
    // when clockwise, 0 when collinear.
    static float Sign(const Vector2z& p1, const Vector2z& p2, const Vector2z& p3);
    // 1 for a positive n, -1 for a negative one, 0 for 0, NaN and infinities (|n| / n is not a number
    // there).
    static int32_t Sign(float n);

    // True when P lies strictly inside triangle ABC, whichever way it winds; a point on the line of an
    // edge (a corner, say) is outside, and a point collinear with a flat triangle is inside. The ear test
    // of Triangulate.
    static bool IntersectsTriangle2(const Vector2z& A, const Vector2z& B, const Vector2z& C,
                                    const Vector2z& P);
    // True when Sign(P, A, B), Sign(P, B, C) and Sign(P, C, A) are all negative or all not negative, so
    // points on an edge can count as inside. Triangulate does not use it.
    static bool IntersectsTriangle(const Vector2z& A, const Vector2z& B, const Vector2z& C,
                                   const Vector2z& P);

    // True when the corner at B of A, B, C turns clockwise by a defined, non-zero angle, so that B cannot be
    // an ear of a counter-clockwise outline. Straight corners and corners next to a zero-length side are not
    // reflex.
    static bool IsReflex(const Vector2z& A, const Vector2z& B, const Vector2z& C);
};

}  // namespace rc

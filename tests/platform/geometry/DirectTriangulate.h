/*
 * Clips one ear at a time off a list of the vertex indices still left, scanning from the list's
 * start again after each clip, until three vertices remain or repeated scans find no ear.
 * Triangles gather in clipping order and are reversed as a whole at the end.
 */
#pragma once

// The ear clipping procedure exactly as the road network's triangulator is defined, step by step and at
// full cost: the reference that EarClipper::Triangulate must match index for index. Used by the tests and
// by the triangulation benchmark.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry/EarClipper.h"
#include "platform/geometry/Vector2z.h"

namespace rc::testing {

inline float GroundDistance(const Vector2z& p, const Vector2z& q) {
    const float dx = q.x - p.x;
    const float dz = q.z - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline std::vector<int32_t> DirectTriangulate(std::span<const Vector2z> points) {
    const auto n = static_cast<int32_t>(points.size());
    std::vector<int32_t> V;
    std::vector<int32_t> T;
    for (int32_t i = 0; i < n; ++i) V.push_back(i);
    if (n < 3) return {};
    // A scan that clips nothing leaves V as it was, yet is repeated until the budget falls below
    // 0: 100 scans after a clip, 101 if there was none.
    int budget = 100;
    while (true) {
        const auto m = static_cast<int32_t>(V.size());
        if (m < 4) break;
        bool clipped = false;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t a = V[i];
            const int32_t b = V[i + 1 < m ? i + 1 : 0];
            const int32_t c = V[i >= m - 2 ? i + 2 - m : i + 2];
            const Vector2z& A = points[a];
            const Vector2z& B = points[b];
            const Vector2z& C = points[c];
            const float ab = GroundDistance(A, B);
            const float bc = GroundDistance(B, C);
            const float ac = GroundDistance(A, C);
            // By the law of cosines this is the angle the path turns at B: 0 straight on, 180 a
            // full reversal. A zero-length side makes it NaN, which the comparison below lets
            // pass.
            const float turn = std::acos((ac * ac - ab * ab - bc * bc) / (2 * ab * bc)) * 57.29578f;
            const float s = EarClipper::Sign(A, B, C) >= 0 ? 1.0f : -1.0f;
            if (turn * s < 0) continue;
            bool ear = true;
            for (const int32_t o : V) {
                if (o == a || o == b || o == c) continue;
                if (EarClipper::IntersectsTriangle2(A, B, C, points[o])) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            T.insert(T.end(), {a, b, c});
            V.erase(V.begin() + (i + 1 < m ? i + 1 : 0));
            budget = 99;
            clipped = true;
            break;
        }
        if (clipped) continue;
        budget = budget - 1;
        if (budget < 0) break;
    }
    // If the budget ran out, more than three vertices are left and only the first three give a
    // triangle. For a square, the reversal turns 0 1 2, 0 2 3 into 3 2 0, 2 1 0.
    T.insert(T.end(), {V[0], V[1], V[2]});
    return std::vector<int32_t>(T.rbegin(), T.rend());
}

}  // namespace rc::testing

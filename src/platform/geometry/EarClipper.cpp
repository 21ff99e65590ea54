#include "platform/geometry/EarClipper.h"

#include <cmath>

#include "platform/geometry/EarClipping.h"

namespace rc {

std::vector<int32_t> EarClipper::Triangulate(std::span<const Vector2z> points) {
    return EarClipping(points).Run();
}

float EarClipper::Sign(const Vector2z& p1, const Vector2z& p2, const Vector2z& p3) {
    return (p1.x - p3.x) * (p2.z - p3.z) - (p2.x - p3.x) * (p1.z - p3.z);
}

int32_t EarClipper::Sign(float n) {
    // |n| / n is 1 or -1 for every finite non-zero n and not a number otherwise, which truncates to 0 here
    // rather than to whatever the conversion of NaN happens to give.
    if (n == 0 || !std::isfinite(n)) return 0;
    return n > 0 ? 1 : -1;
}

bool EarClipper::IntersectsTriangle2(const Vector2z& A, const Vector2z& B, const Vector2z& C,
                                     const Vector2z& P) {
    const float c1 = (A.x - P.x) * (B.z - P.z) - (A.z - P.z) * (B.x - P.x);
    const float c2 = (B.x - P.x) * (C.z - P.z) - (B.z - P.z) * (C.x - P.x);
    const float c3 = (C.x - P.x) * (A.z - P.z) - (C.z - P.z) * (A.x - P.x);
    const int32_t s1 = Sign(c1);
    return s1 == Sign(c2) && s1 == Sign(c3);
}

bool EarClipper::IntersectsTriangle(const Vector2z& A, const Vector2z& B, const Vector2z& C,
                                    const Vector2z& P) {
    const bool b1 = Sign(P, A, B) < 0;
    const bool b2 = Sign(P, B, C) < 0;
    const bool b3 = Sign(P, C, A) < 0;
    return b1 == b2 && b2 == b3;
}

bool EarClipper::IsReflex(const Vector2z& A, const Vector2z& B, const Vector2z& C) {
    // The turn at B in degrees is acos(q) * 57.29578 in single precision, with q the law-of-cosines ratio
    // below, and the corner is reflex when the turn times the side (-1 unless Sign(A, B, C) >= 0) is
    // negative. acos gives a positive angle exactly for -1 <= q < 1, 0 at q = 1 and NaN outside or for a
    // NaN q (a zero-length side), so the comparison decides the same without computing the angle; and a
    // corner that is not clockwise needs no angle at all.
    if (Sign(A, B, C) >= 0) return false;
    const auto distance = [](const Vector2z& p, const Vector2z& q) {
        const float dx = q.x - p.x;
        const float dz = q.z - p.z;
        return std::sqrt(dx * dx + dz * dz);
    };
    const float ab = distance(A, B);
    const float bc = distance(B, C);
    const float ac = distance(A, C);
    const float q = (ac * ac - ab * ab - bc * bc) / (2 * ab * bc);
    return q >= -1 && q < 1;
}

}  // namespace rc

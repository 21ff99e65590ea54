/*
 * Computes the parts of Vector2 that need a square root, an angle or text output. Lengths go
 * through Magnitude, so Distance and Normalized agree with it, while comparisons use squared
 * lengths where they can.
 */
#include "platform/core/Vector2.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"

namespace rc {

float Vector2::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector2 Vector2::Normalized() const {
    const float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : Zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = toTarget.SqrMagnitude();
    // The first test avoids 0/0 below. The sign test matters because squaring hides a negative
    // step, which would otherwise snap to the target instead of moving away from it.
    if (sqrDistance == 0 || (maxDistanceDelta >= 0 && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    // From (0, 0) toward (3, 4) with step 2: 25 > 4, so the result is (1.2, 1.6).
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

// atan2 of |cross| and dot keeps small angles precise, where acos of the dot would round them to 0.
float Vector2::Angle(Vector2 from, Vector2 to) {
    return PortableMath::Atan2(std::abs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::kRad2Deg;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    if (v.SqrMagnitude() > maxLength * maxLength) return v.Normalized() * maxLength;
    return v;
}

std::ostream& operator<<(std::ostream& out, Vector2 v) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return out << text;
}

}  // namespace rc

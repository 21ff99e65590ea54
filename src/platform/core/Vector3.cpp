/*
 * Computes the parts of Vector3 that need roots, angles or a choice of direction. Slerp clamps t
 * and hands over to SlerpUnclamped, which turns the direction and blends the length separately,
 * asking AnyPerpendicular for a turning axis when the inputs are opposite. ProjectOnPlane is what
 * Project leaves over, so the two parts add up to the input apart from rounding.
 */
#include "platform/core/Vector3.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"

namespace rc {

float Vector3::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector3 Vector3::Normalized() const {
    const float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : Zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Example: a = (0, 0, 2), b = (4, 0, 0), t = 0.5 gives length 3, cosine 0 and toward = (1, 0, 0);
// the turn is 45 degrees and the result is about (2.12, 0, 2.12).
Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A near-zero vector has no direction to turn from or to, and the divisions below would blow
    // up.
    if (lengthA < 1e-5f || lengthB < 1e-5f) return LerpUnclamped(a, b, t);
    const Vector3 unitA = a / lengthA;
    const Vector3 unitB = b / lengthB;
    const float length = lengthA + (lengthB - lengthA) * t;
    const float cosine = Dot(unitA, unitB);
    // The unit direction, perpendicular to a, in which the turn heads; its raw length is the sine of the
    // angle.
    Vector3 toward = unitB - unitA * cosine;
    const float sine = toward.Magnitude();
    if (sine < 1e-5f) {
        if (cosine > 0) return unitA * length;  // parallel: only the length changes
        // Opposite inputs leave no usable direction in toward, so one is made perpendicular to a.
        // For a = Forward the axis is Up and toward becomes Right.
        toward = Cross(AnyPerpendicular(unitA), unitA);
    } else {
        toward /= sine;
    }
    // Taking the angle from both sine and cosine covers the full half turn: opposite inputs give
    // about pi, not 0.
    const float turned = PortableMath::Atan2(sine, cosine) * t;
    return (unitA * PortableMath::Cos(turned) + toward * PortableMath::Sin(turned)) * length;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.SqrMagnitude();
    if (sqrDistance == 0 || (maxDistanceDelta >= 0 && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

// atan2 of |cross| and dot keeps small angles precise, where acos of the dot would round them to 0.
float Vector3::Angle(Vector3 from, Vector3 to) {
    return PortableMath::Atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::kRad2Deg;
}

// Cross flips when from and to swap, so the sign does too: Right to Forward about Up gives -90.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sqrLength = onNormal.SqrMagnitude();
    if (sqrLength < 1e-15f) return Zero();
    // Dividing by the squared length makes the length of onNormal cancel out: v = (3, 4, 0) on (0,
    // 2, 0) gives a factor of 8 / 4 = 2 and the result (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

// With a near-zero normal Project returns zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    if (v.SqrMagnitude() > maxLength * maxLength) return v.Normalized() * maxLength;
    return v;
}

Vector3 Vector3::AnyPerpendicular(Vector3 v) {
    const Vector3 unit = v.Normalized();
    const Vector3 fromUp = Up() - unit * unit.y;
    // The squared length here is 1 - unit.y squared, so it nears 0 as v nears vertical, where
    // normalizing would magnify rounding noise.
    if (fromUp.SqrMagnitude() > 1e-6f) return fromUp.Normalized();
    return (Right() - unit * unit.x).Normalized();
}

std::ostream& operator<<(std::ostream& out, Vector3 v) {
    char text[192];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return out << text;
}

}  // namespace rc

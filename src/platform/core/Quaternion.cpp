#include "platform/core/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"

namespace rc {

namespace {

Quaternion Scaled(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Sum(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Wraps degrees into [0, 360); rounding can land a small negative angle on 360, which wraps to 0 too.
float Wrap360(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees >= 360.0f || degrees == 0 ? 0.0f : degrees;
}

// The rotation whose matrix has the orthonormal columns right, up and forward (Shepperd's method: divide by
// the largest of the four candidates so nothing is lost to cancellation).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}

// Reads the angles off the rotation matrix R = Ry * Rx * Rz: row 1 holds (cx sz, cx cz, -sx), column 2 holds
// (sy cx, -sx, cy cx).
Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float cosX = std::sqrt(m10 * m10 + m11 * m11);
    const float ex = PortableMath::Atan2(-m12, cosX);
    // At x = +-90 (gimbal lock) z and y turn about the same axis; z is pinned to 0 and y carries the turn.
    const float ez = cosX < 1e-5f ? 0.0f : PortableMath::Atan2(m10, m11);
    float ey;
    if (cosX > 0.1f) {
        ey = PortableMath::Atan2(m02, m22);
    } else {
        // Near the lock m02 and m22 shrink to rounding noise; solve column 0, (cy cz + sy sx sz, .,
        // -sy cz + cy sx sz), for y instead, which also keeps y consistent with the noisy z.
        const float sxsz = PortableMath::Sin(ex) * PortableMath::Sin(ez);
        const float cz = PortableMath::Cos(ez);
        ey = PortableMath::Atan2(m00 * sxsz - m20 * cz, m00 * cz + m20 * sxsz);
    }
    return {Wrap360(ex * Mathf::kRad2Deg), Wrap360(ey * Mathf::kRad2Deg), Wrap360(ez * Mathf::kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) {
        Log::Warning("Quaternion::AngleAxis: zero axis; using the identity");
        return Identity();
    }
    const float half = degrees * Mathf::kDeg2Rad * 0.5f;
    const float s = PortableMath::Sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, PortableMath::Cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalized();
    const Vector3 imaginary{q.x, q.y, q.z};
    const float sinHalf = imaginary.Magnitude();
    degrees = 2 * PortableMath::Atan2(sinHalf, q.w) * Mathf::kRad2Deg;
    if (sinHalf < 1e-7f) {
        degrees = 0;
        axis = Vector3::Right();
    } else {
        axis = imaginary / sinHalf;
    }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        Log::Warning("Quaternion::LookRotation: zero forward; using the identity");
        return Identity();
    }
    const Vector3 right = Vector3::Cross(up.Normalized(), f);
    const float rightLength = right.Magnitude();
    // Forward along up (or no up at all) leaves the roll open; the minimal turn from Forward settles it.
    if (rightLength < 1e-5f) return FromToRotation(Vector3::Forward(), f);
    const Vector3 r = right / rightLength;
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        Log::Warning("Quaternion::FromToRotation: zero direction; using the identity");
        return Identity();
    }
    const float cosine = Vector3::Dot(a, b);
    const Vector3 axis = Vector3::Cross(a, b);
    if (cosine < 0 && axis.SqrMagnitude() < 1e-12f) {
        const Vector3 p = Vector3::AnyPerpendicular(a);
        return {p.x, p.y, p.z, 0};
    }
    // The half-way quaternion: (sin t * n, 1 + cos t) has half the angle t once normalised.
    return Quaternion(axis.x, axis.y, axis.z, 1 + cosine).Normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqrLength = Dot(q, q);
    if (!(sqrLength > 1e-24f)) {
        Log::Warning("Quaternion::Inverse: zero quaternion; using the identity");
        return Identity();
    }
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (!(length > 1e-12f)) return Identity();
    return Scaled(*this, 1 / length);
}

// 2 * atan2(|v|, |w|) of the relative rotation stays precise for small angles.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    const Quaternion r = Inverse(a.Normalized()) * b.Normalized();
    const float sinHalf = Vector3{r.x, r.y, r.z}.Magnitude();
    return 2 * PortableMath::Atan2(sinHalf, std::abs(r.w)) * Mathf::kRad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    float cosine = Dot(a, b);
    if (cosine < 0) {
        b = Scaled(b, -1);
        cosine = -cosine;
    }
    // Nearly equal: sin(theta) is too small to divide by, and the chord is as good as the arc.
    if (cosine > 0.9995f) return Sum(a, Scaled(Sum(b, Scaled(a, -1)), t)).Normalized();
    const float theta = PortableMath::Acos(cosine);
    const float sine = PortableMath::Sin(theta);
    return Sum(Scaled(a, PortableMath::Sin((1 - t) * theta) / sine),
               Scaled(b, PortableMath::Sin(t * theta) / sine))
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = Scaled(b, -1);
    return Sum(a, Scaled(Sum(b, Scaled(a, -1)), t)).Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

bool Quaternion::operator==(const Quaternion& o) const {
    return std::abs(Dot(*this, o)) > 1 - 1e-6f;
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v + 2w(u x v) + 2u x (u x v), the expanded form of q v q*.
Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2 * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

std::ostream& operator<<(std::ostream& out, Quaternion q) {
    char text[256];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(q.x),
                  static_cast<double>(q.y), static_cast<double>(q.z), static_cast<double>(q.w));
    return out << text;
}

}  // namespace rc

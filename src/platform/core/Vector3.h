#pragma once

#include <iosfwd>

namespace rc {

// A 3D point or direction. Axes: x right, y up, z forward (left-handed).
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;  // exact

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; the zero vector when the magnitude is below 1e-5.
    Vector3 Normalized() const;

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; with these axes Cross(Forward, Right) is Up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Turns a's direction toward b's by the fraction t of the angle between them while the length goes
    // linearly from |a| to |b|. Opposite inputs turn about AnyPerpendicular(a); a zero input falls back to
    // Lerp.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    // Steps from current toward target by at most maxDistanceDelta without overshooting.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle with the sign of the turn about axis: SignedAngle(Forward, Right, Up) is +90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // The part of v along onNormal (need not be unit); zero for a zero normal.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Mirrors direction off the plane with the given unit normal.
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        const float twiceDot = 2 * Dot(normal, direction);
        return {direction.x - twiceDot * normal.x, direction.y - twiceDot * normal.y,
                direction.z - twiceDot * normal.z};
    }
    // A unit vector perpendicular to v: Up with its part along v removed, or Right when v is (nearly)
    // vertical, so a turn about it by 180 degrees is a yaw whenever possible. Up for a zero v.
    static Vector3 AnyPerpendicular(Vector3 v);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}

// Prints "(1.00, 2.00, 3.00)".
std::ostream& operator<<(std::ostream& out, Vector3 v);

}  // namespace rc

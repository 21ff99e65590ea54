#pragma once

#include <iosfwd>

#include "platform/core/Vector3.h"

namespace rc {

// A rotation as a unit quaternion. Positive angles turn the way of these axes: 90 degrees about Up takes
// Forward to Right. Euler angles (x, y, z) in degrees apply z first, then x, then y.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Angles for Euler, each in [0, 360). At x = 90 or 270 (gimbal lock) z is 0 and y carries the whole turn.
    Vector3 EulerAngles() const;

    // A zero axis gives the identity with a warning.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // degrees in [0, 360]; the identity reports 0 about Right.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    // The rotation taking Forward to forward and Up as close to up as possible. A zero forward gives the
    // identity with a warning; forward parallel to up gives FromToRotation(Forward, forward).
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The smallest rotation taking from's direction to to's; opposite directions turn 180 degrees about
    // Vector3::AnyPerpendicular(from). A zero input gives the identity with a warning.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Inverse for any non-zero quaternion (the conjugate for unit ones); zero gives the identity with a
    // warning.
    static Quaternion Inverse(Quaternion q);
    // Unit length; the identity for a (near) zero quaternion.
    Quaternion Normalized() const;
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the rotation taking a to b, [0, 180].
    static float Angle(Quaternion a, Quaternion b);

    // Interpolations take the shorter way round; the results are unit quaternions.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1]
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);  // normalised lerp, t clamped to [0, 1]
    // Turns from toward to by at most maxDegrees without overshooting.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    // The same rotation within float rounding; q and -q are equal.
    bool operator==(const Quaternion& o) const;
};

// (a * b) rotates by b first, then by a.
Quaternion operator*(Quaternion a, Quaternion b);
// Rotates v by the unit quaternion q.
Vector3 operator*(Quaternion q, Vector3 v);

// Prints "(0.00, 0.00, 0.00, 1.00)" as x, y, z, w.
std::ostream& operator<<(std::ostream& out, Quaternion q);

}  // namespace rc

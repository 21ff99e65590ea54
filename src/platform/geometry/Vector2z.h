#pragma once

#include <string>
#include <string_view>

#include "platform/core/SettingText.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace rc {

// A point or vector of the ground plane: x to the right, z the plane's second axis. The road network keeps
// outlines and corner positions in it.
//
// A value type: every operation that yields a point returns a new one and none changes its operands, so
// nothing can tell it from a shared reference type that allocates a point per result; copies are just
// cheaper.
class Vector2z {
public:
    float x = 0;
    float z = 0;

    constexpr Vector2z() = default;
    constexpr Vector2z(float _x, float _z) : x(_x), z(_z) {}
    // (its first, its second component).
    constexpr explicit Vector2z(Vector2 v2) : x(v2.x), z(v2.y) {}
    // (its x, its z): the height is dropped.
    constexpr explicit Vector2z(Vector3 v3) : x(v3.x), z(v3.z) {}

    // The same point as a plane vector (x, z).
    constexpr Vector2 vector2() const { return {x, z}; }
    constexpr void SetVector2(Vector2 v) {
        x = v.x;
        z = v.y;
    }
    // The same point on the ground, at height 0.
    constexpr Vector3 vector3() const { return {x, 0, z}; }
    // Takes x and z; the height is ignored.
    constexpr void SetVector3(Vector3 v) {
        x = v.x;
        z = v.z;
    }
    // Another name for z, for code that thinks of the plane as (x, y).
    constexpr float y() const { return z; }
    constexpr void SetY(float value) { z = value; }

    static constexpr Vector2z zero() { return {0, 0}; }

    // a + (b - a) * t with t = val clamped to 0 ... 1.
    static Vector2z Lerp(const Vector2z& a, const Vector2z& b, float val);

    constexpr bool operator==(const Vector2z&) const = default;  // exact
};

// Coordinate by coordinate, x with x and z with z; division by zero follows float rules.
constexpr Vector2z operator+(const Vector2z& a, const Vector2z& b) {
    return {a.x + b.x, a.z + b.z};
}
constexpr Vector2z operator-(const Vector2z& a, const Vector2z& b) {
    return {a.x - b.x, a.z - b.z};
}
constexpr Vector2z operator*(const Vector2z& a, const Vector2z& b) {
    return {a.x * b.x, a.z * b.z};
}
constexpr Vector2z operator/(const Vector2z& a, const Vector2z& b) {
    return {a.x / b.x, a.z / b.z};
}

// Stored in scene data and settings as "(x, z)".
template <>
struct SettingText<Vector2z> {
    static std::string Format(const Vector2z& v) { return SettingText<Vector2>::Format(v.vector2()); }
    static std::string Expected() { return "(x, z) of finite numbers"; }
    static bool Parse(std::string_view t, Vector2z& v);
};

}  // namespace rc

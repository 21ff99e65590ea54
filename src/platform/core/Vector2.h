#pragma once

#include <iosfwd>

namespace rc {

// A 2D point or direction: screen positions, UI offsets, planar movement.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;  // exact

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction; the zero vector when the magnitude is below 1e-5.
    Vector2 Normalized() const;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);  // t clamped to [0, 1]
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Steps from current toward target by at most maxDistanceDelta without overshooting.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(Vector2 from, Vector2 to);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // v turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}

// Prints "(1.00, 2.00)".
std::ostream& operator<<(std::ostream& out, Vector2 v);

}  // namespace rc

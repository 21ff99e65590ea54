/*
 * Defines a plain four-float value whose arithmetic is constexpr and treats w like the other
 * components, with no perspective divide. Squared length is built on Dot, and Magnitude takes its
 * root in the source file because std::sqrt is kept out of the header.
 */
#pragma once

#include <iosfwd>

namespace rc {

// Four floats for shader parameters and homogeneous coordinates.
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    // Compares component by component with float rules: 0 equals -0, and a NaN component makes a
    // vector unequal even to itself.
    constexpr bool operator==(const Vector4&) const = default;  // exact

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return Dot(*this, *this); }
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(Vector4 v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, Vector4 v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
// Division by zero is not caught; components become infinite or NaN.
constexpr Vector4 operator/(Vector4 v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}

// Prints "(1.00, 2.00, 3.00, 4.00)".
std::ostream& operator<<(std::ostream& out, Vector4 v);

}  // namespace rc

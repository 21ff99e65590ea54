#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace rc {

// RGBA, each channel nominally in [0, 1]; values outside are kept (HDR, tints) and clamped only by
// ToBytes.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // The warmer yellow common engines use, (255, 235, 4) in bytes, not pure (1, 1, 0).
    static constexpr Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }

    static Color Lerp(Color from, Color to, float t);  // t clamped to [0, 1]
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Channels clamped to [0, 1] and rounded to the nearest byte; NaN gives 0.
    std::array<uint8_t, 4> ToBytes() const;

    constexpr bool operator==(const Color&) const = default;  // exact
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Component-wise, as for tinting.
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator/(Color c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}

// Prints "RGBA(1.000, 0.000, 0.000, 1.000)".
std::ostream& operator<<(std::ostream& out, Color c);

}  // namespace rc

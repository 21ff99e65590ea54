#pragma once

#include "platform/core/Vector2.h"

namespace rc {

// An axis-aligned rectangle: x, y of its corner and its size. Interface rectangles use the top-left origin.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges at x and y count as inside, the far edges do not.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace rc

/*
 * Blends colours, rounds their channels to bytes and prints them as text.
 */
#include "platform/core/Color.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/Mathf.h"

namespace rc {

namespace {
uint8_t ToByte(float channel) {
    // lround has no defined result for NaN, so it is caught first. An ordinary 0.5 becomes 127.5
    // and rounds to 128.
    if (std::isnan(channel)) return 0;
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}
}  // namespace

Color Color::Lerp(Color from, Color to, float t) {
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

std::array<uint8_t, 4> Color::ToBytes() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

std::ostream& operator<<(std::ostream& out, Color c) {
    // The longest finite float takes 44 characters here, so four of them and the 12 fixed ones
    // need 189 bytes with the terminator.
    char text[256];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r),
                  static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
    return out << text;
}

}  // namespace rc

/*
 * Supplies Vector4's length and its two-decimal text form.
 */
#include "platform/core/Vector4.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace rc {

float Vector4::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

std::ostream& operator<<(std::ostream& out, Vector4 v) {
    // The largest float prints as 43 characters with sign, so four with separators fit.
    char text[256];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z), static_cast<double>(v.w));
    return out << text;
}

}  // namespace rc

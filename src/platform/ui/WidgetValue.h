#pragma once

#include <string_view>

namespace rc {

// How widgets take numbers from game code: kept within their range, and a value that is not a number is
// refused with a warning (the widget keeps what it had).
class WidgetValue {
public:
    // `value` clamped to lo..hi (the bounds in either order); `current` when value is NaN.
    static float Clamp(float value, float lo, float hi, float current, std::string_view what);
};

}  // namespace rc

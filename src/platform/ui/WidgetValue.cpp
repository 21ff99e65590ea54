/*
 * Limits one number to two bounds, or hands back the caller's current value when the new one is
 * NaN.
 */
#include "platform/ui/WidgetValue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace rc {

float WidgetValue::Clamp(float value, float lo, float hi, float current, std::string_view what) {
    if (std::isnan(value)) {
        Log::Warning(std::string(what) + ": ignored a value that is not a number");
        return current;
    }
    // With a NaN bound there is no usable range, so the value passes unclamped.
    if (std::isnan(lo) || std::isnan(hi)) return value;
    return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

}  // namespace rc

/*
 * Turns numbers into clock text and converts or adds them without undefined overflow.
 */
#include "mission/MissionText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace rc {

std::string MissionText::TwoDigits(int value) {
    // Widened first, since the magnitude of the lowest int, 2147483648, does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string MissionText::Clock(int minutes, int seconds) {
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

int MissionText::Truncate(double value) {
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, because casting an out-of-range double to int is
    // undefined.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int32_t MissionText::WrappingAdd(int32_t a, int32_t b) {
    // Unsigned addition wraps: 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace rc

#pragma once

#include <cstdint>
#include <string>

namespace rc {

// Number formats and arithmetic shared by the mission's components.
class MissionText {
public:
    // A whole number with at least two digits, zero-padded, the sign before the digits: 5 "05", -5 "-05".
    static std::string TwoDigits(int value);
    // "{0:00}:{1:00}": minutes and seconds, each through TwoDigits.
    static std::string Clock(int minutes, int seconds);
    // Truncates toward zero, holding values beyond the int range at its ends (NaN reads as 0).
    static int Truncate(double value);
    // a + b with the wrap-around of a 32-bit register instead of signed overflow.
    static int32_t WrappingAdd(int32_t a, int32_t b);
};

}  // namespace rc

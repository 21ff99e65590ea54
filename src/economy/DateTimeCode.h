#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace rc {

// The stored form of a moment that other programs reading the preferences share: a signed 64-bit code whose
// bit 63 marks a local time and whose low 62 bits hold the moment in UTC as 100-nanosecond ticks since
// 0001-01-01 00:00 (a moment before that wraps into the top of the 62 bits), so its decimal text is
// negative. Reading a local code turns the moment back into local time with the zone's offset at that
// moment. Codes of UTC times (bit 62 alone) and of times without a zone (neither bit) are read too.
class DateTimeCode {
public:
    static constexpr uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
    static constexpr uint64_t kUtcMask = 0x4000'0000'0000'0000ull;
    static constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
    static constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

    static int64_t Encode(const DateTime& local);
    static std::string Text(const DateTime& local) { return std::to_string(Encode(local)); }
    // nullopt when the code names no moment between 0001-01-01 and 9999-12-31.
    static std::optional<DateTime> Decode(int64_t code);
    // A whole decimal number, optionally signed, with nothing around it; false when the text is not one or
    // does not fit in 64 bits.
    static bool ParseWholeNumber(std::string_view text, int64_t& out);
};

}  // namespace rc

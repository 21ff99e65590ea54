#pragma once

#include <cstdint>
#include <string>

namespace rc {

// A moment as the device shows it: the moment itself in UTC, in 100-nanosecond ticks since
// 0001-01-01 00:00, and the local zone's offset from UTC at that moment. Moments compare and subtract by
// their UTC ticks, so a daylight-saving change never stretches or shrinks a span.
struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t utcTicks = 0;
    int32_t offsetSeconds = 0;  // local time minus UTC

    // The moment in the machine's local zone (the TZ environment variable, else the system's zone).
    static DateTime FromUtc(int64_t utcTicks);
    static int32_t LocalOffsetAt(int64_t utcTicks);
    // True when the moment lies in the years 1 to 9999 both in UTC and in local time, the range in which its
    // ticks and its stored code stay valid.
    static bool InRange(int64_t utcTicks);
    // The nearest moment that is InRange.
    static int64_t Clamp(int64_t utcTicks);

    int64_t localTicks() const { return utcTicks + int64_t{offsetSeconds} * kTicksPerSecond; }
    // "2026-12-23 10:00:00 +01:00" (fractions of a second left out).
    std::string ToString() const;

    // Seconds from `earlier` to this moment (negative when it is later).
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(utcTicks - earlier.utcTicks) / kTicksPerSecond;
    }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.utcTicks == b.utcTicks; }
};

}  // namespace rc

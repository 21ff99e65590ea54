/*
 * Turns UTC ticks into the local zone's offset and into text, through C library calendar functions
 * that count seconds from the Unix epoch.
 */
#include "platform/engine/DateTime.h"

#include <cstdio>
#include <ctime>

namespace rc {

namespace {

// Rounds down where C++ division rounds toward zero: -1 tick over 10,000,000 gives -1, not 0, so a
// moment just before 1970 falls in the second before it.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int32_t DateTime::LocalOffsetAt(int64_t utcTicks) {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

DateTime DateTime::FromUtc(int64_t utcTicks) {
    return DateTime{utcTicks, LocalOffsetAt(utcTicks)};
}

std::string DateTime::ToString() const {
    // The ticks are already local, so gmtime_r splits them without applying the zone a second
    // time.
    const std::time_t t = static_cast<std::time_t>(FloorDiv(localTicks() - kUnixEpochTicks, kTicksPerSecond));
    std::tm wall{};
    if (!gmtime_r(&t, &wall)) return "?";
    const int offsetMinutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", wall.tm_year + 1900,
                  wall.tm_mon + 1, wall.tm_mday, wall.tm_hour, wall.tm_min, wall.tm_sec,
                  offsetSeconds < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

}  // namespace rc

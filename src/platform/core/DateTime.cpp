/*
 * Finds the local zone's offset for a moment through the C library and uses it to check, limit and
 * print moments. InRange and Clamp hold both the UTC and the local value to the limits. FromUtc
 * stores the offset beside the ticks, so ToString needs no second lookup.
 */
#include "platform/core/DateTime.h"

#include <cstdio>
#include <ctime>

namespace rc {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    // Plain division rounds toward zero, which would put a moment half a second before 1970 in
    // second 0; here it falls in second -1.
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

bool DateTime::InRange(int64_t utcTicks) {
    if (utcTicks < 0 || utcTicks > kMaxTicks) return false;
    // A zone's offset is less than a day, so only the first and the last day need the zone.
    if (utcTicks >= kTicksPerDay && utcTicks <= kMaxTicks - kTicksPerDay) return true;
    const int64_t local = utcTicks + int64_t{LocalOffsetAt(utcTicks)} * kTicksPerSecond;
    return local >= 0 && local <= kMaxTicks;
}

int64_t DateTime::Clamp(int64_t utcTicks) {
    if (InRange(utcTicks)) return utcTicks;
    int64_t utc = utcTicks < 0 ? 0 : (utcTicks > kMaxTicks ? kMaxTicks : utcTicks);
    const int64_t offset = int64_t{LocalOffsetAt(utc)} * kTicksPerSecond;
    // With an offset of +1 h the last UTC moment would lie in year 10000 locally, so it moves back
    // 1 h. A negative offset moves the first moment forward in the same way.
    if (utc + offset > kMaxTicks) utc = kMaxTicks - offset;
    if (utc + offset < 0) utc = -offset;
    return utc;
}

DateTime DateTime::FromUtc(int64_t utcTicks) {
    return DateTime{utcTicks, LocalOffsetAt(utcTicks)};
}

std::string DateTime::ToString() const {
    // The offset is already in localTicks, so gmtime_r splits the value without applying the zone
    // a second time.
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

/*
 * Adds up the game's moment from three parts, a base, the seconds run with the frames and the
 * ticks moved by hand, and reads moments from text. BeginFrame has to run once per frame: it
 * refreshes the base while the machine is followed, and adds to the seconds after Start. UtcTicks
 * clamps the sum on reading and leaves the parts as they are, so Advance works from the clamped
 * value. ParseMoment touches no clock state; it yields ticks of the kind Start takes.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace rc {

namespace {

// Takes exactly `digits` characters off the front: "2026-12" read with 4 gives 2026 and leaves
// "-12". Signs and spaces are refused, and on failure neither `text` nor `out` changes.
bool ReadNumber(std::string_view& text, int digits, int& out) {
    if (text.size() < static_cast<std::size_t>(digits)) return false;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    text.remove_prefix(static_cast<std::size_t>(digits));
    return true;
}

bool Expect(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

Clock::Clock() : base_(MachineUtcTicks()) {}

int64_t Clock::MachineUtcTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::kUnixEpochTicks +
           std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
}

int64_t Clock::RawTicks() const {
    // Both parts stay far from the ends of 64 bits: a run lasts at most some billions of seconds (1e16
    // ticks), and Advance keeps the moment within the years 1 to 9999.
    const int64_t run = followsMachine_ ? 0 : std::llround(elapsed_ * DateTime::kTicksPerSecond);
    return base_ + run + advanced_;
}

int64_t Clock::UtcTicks() const {
    return DateTime::Clamp(RawTicks());
}

void Clock::Start(int64_t utcTicks) {
    followsMachine_ = false;
    base_ = utcTicks;
    elapsed_ = 0;
    advanced_ = 0;
}

bool Clock::Advance(double seconds) {
    const double ticks = seconds * DateTime::kTicksPerSecond;
    // Beyond the whole range the move cannot land inside it; this also keeps llround within 64 bits.
    if (!std::isfinite(ticks) || std::fabs(ticks) > static_cast<double>(DateTime::kMaxTicks)) return false;
    const int64_t target = UtcTicks() + std::llround(ticks);
    if (!DateTime::InRange(target)) return false;
    // Measured from the unclamped sum, so it also cancels whatever ran past the end of the range.
    // With the sum 100 s past the end, Advance(-60) adds -160 s and the clock reads 60 s before
    // the end.
    advanced_ += target - RawTicks();
    return true;
}

void Clock::BeginFrame(double unscaledDeltaTime) {
    // Storing the machine's time gives the reads within a frame the same base; advanced_ is kept
    // apart and so survives the refresh.
    if (followsMachine_)
        base_ = MachineUtcTicks();
    else
        elapsed_ += unscaledDeltaTime;
}

std::optional<int64_t> Clock::ParseMoment(std::string_view text, std::string& error) {
    // `text` shrinks as its parts are read, so the error message needs a copy of the whole.
    const std::string original(text);
    auto fail = [&](const char* why) -> std::optional<int64_t> {
        error = "\"" + original + "\" is not a moment (" + why +
                "; expected YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS], optionally followed by Z or +HH:MM)";
        return std::nullopt;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, 4, year) || !Expect(text, '-') || !ReadNumber(text, 2, month) ||
        !Expect(text, '-') || !ReadNumber(text, 2, day))
        return fail("bad date");
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return fail("no such date");
    if (!text.empty() && (text.front() == 'T' || text.front() == ' ')) {
        text.remove_prefix(1);
        if (!ReadNumber(text, 2, hour) || !Expect(text, ':') || !ReadNumber(text, 2, minute))
            return fail("bad time of day");
        // Seconds are optional, but once the comma operator has dropped the colon two digits must
        // follow.
        if (!text.empty() && text.front() == ':' && (text.remove_prefix(1), !ReadNumber(text, 2, second)))
            return fail("bad seconds");
        if (hour > 23 || minute > 59 || second > 59) return fail("no such time of day");
    }
    const int64_t wallSeconds =
        DaysFromCivil(year, month, day) * 86'400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    int64_t utcSeconds = 0;
    if (text.empty()) {
        // Local time: the zone decides the offset (mktime resolves a daylight-saving change).
        std::tm wall{};
        wall.tm_year = year - 1900;
        wall.tm_mon = month - 1;
        wall.tm_mday = day;
        wall.tm_hour = hour;
        wall.tm_min = minute;
        wall.tm_sec = second;
        wall.tm_isdst = -1;
        const std::time_t t = std::mktime(&wall);
        if (t == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31))
            return fail("not representable in the local zone");
        utcSeconds = static_cast<int64_t>(t);
    } else if (text == "Z") {
        utcSeconds = wallSeconds;
    } else {
        const char sign = text.front();
        text.remove_prefix(1);
        int offH = 0, offM = 0;
        if ((sign != '+' && sign != '-') || !ReadNumber(text, 2, offH) || !Expect(text, ':') ||
            !ReadNumber(text, 2, offM) || !text.empty() || offH > 14 || offM > 59)
            return fail("bad zone offset");
        // A positive offset means local time is ahead of UTC, so it is subtracted: 10:00+02:00
        // gives 36000 - 7200 = 28800 s, which is 08:00 UTC.
        const int64_t offset = (int64_t{offH} * 3600 + offM * 60) * (sign == '-' ? -1 : 1);
        utcSeconds = wallSeconds - offset;
    }
    const int64_t ticks = DateTime::kUnixEpochTicks + utcSeconds * DateTime::kTicksPerSecond;
    // A valid date can still leave the range through its offset: 0001-01-01T00:00+01:00 falls an
    // hour before tick 0.
    if (!DateTime::InRange(ticks)) return fail("outside the years 1 to 9999");
    return ticks;
}

}  // namespace rc

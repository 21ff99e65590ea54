#include "economy/DateTimeCode.h"

#include <charconv>

namespace rc {

int64_t DateTimeCode::Encode(const DateTime& local) {
    int64_t stored = local.utcTicks;
    if (stored < 0) stored += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
}

std::optional<DateTime> DateTimeCode::Decode(int64_t code) {
    const uint64_t bits = static_cast<uint64_t>(code);
    if (bits & kLocalMask) {
        int64_t utc = static_cast<int64_t>(bits & kTicksMask);
        if (utc > kTicksCeiling - DateTime::kTicksPerDay) utc -= kTicksCeiling;
        const int64_t clamped = utc < 0 ? 0 : (utc > DateTime::kMaxTicks ? DateTime::kMaxTicks : utc);
        const int32_t offset = DateTime::LocalOffsetAt(clamped);
        int64_t local = utc + int64_t{offset} * DateTime::kTicksPerSecond;
        // A moment just before 0001-01-01 UTC that is after it in local time reads a day later, as the
        // programs that share the form read it.
        if (local < 0) local += DateTime::kTicksPerDay;
        if (local < 0 || local > DateTime::kMaxTicks) return std::nullopt;
        return DateTime{local - int64_t{offset} * DateTime::kTicksPerSecond, offset};
    }
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    if (bits & kUtcMask) return DateTime{ticks, 0};
    // A wall time without a zone is taken as local time.
    const int32_t guess = DateTime::LocalOffsetAt(ticks);
    const int32_t offset = DateTime::LocalOffsetAt(ticks - int64_t{guess} * DateTime::kTicksPerSecond);
    return DateTime{ticks - int64_t{offset} * DateTime::kTicksPerSecond, offset};
}

bool DateTimeCode::ParseWholeNumber(std::string_view text, int64_t& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;  // one sign at most
    }
    if (text.empty()) return false;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace rc

/*
 * Turns numbers, vectors, colours, quaternions and object names into setting text, and reads
 * numbers, lists, vectors and colours back. Parsing runs in layers: a vector or colour goes to
 * ParseFloats, which cuts the text with SplitList and passes each piece to ParseFloat and then
 * FitsFloat. The pieces are views into the caller's text, so that text must outlive them. Failure
 * is a false return, and the number, vector and colour parsers write their result only once every
 * check has passed.
 */
#include "platform/core/SettingText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/NumberText.h"

namespace rc::setting_text {

// Strips spaces and tabs only; a line break at either end stays. The result views the same
// characters as the argument.
std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

namespace {
// The length of the UTF-8 sequence at the start of `t` that encodes a printable character (not a C1 control),
// or 0.
std::size_t PrintableUtf8(std::string_view t) {
    // Needs a non-empty `t`, since the lead byte is read unchecked. The lead byte gives the length
    // and the top bits, and each later byte adds six: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char b = byte(0);
    std::size_t n = 0;
    uint32_t code = 0;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, code = b & 0x1Fu;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, code = b & 0x0Fu;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, code = b & 0x07u;
    else
        return 0;
    if (t.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // The smallest code that needs n bytes. Anything below it is an overlong form, such as E0 80
    // 80 for 0; surrogates and codes past 0x10FFFF are refused too.
    const uint32_t least = n == 2 ? 0x80u : n == 3 ? 0x800u : 0x10000u;
    if (code < least || code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu)) return 0;
    if (code <= 0x9Fu) return 0;
    return n;
}
}  // namespace

std::string Escaped(std::string_view t) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(t.size());
    while (!t.empty()) {
        const unsigned char b = static_cast<unsigned char>(t.front());
        std::size_t n = 1;
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b >= 0x80 && (n = PrintableUtf8(t)) > 0) {
            out += t.substr(0, n);
        } else {
            // A failed PrintableUtf8 has set n to 0; without this reset the loop would never
            // advance. Just the one bad byte is escaped, and decoding resumes at the next.
            n = 1;
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
        t.remove_prefix(n);
    }
    return out;
}

// Narrows first, so the formatter gets the float value and not the extra digits of a double.
std::string FormatFloat(double v) {
    return number_text::FormatShortest(static_cast<float>(v));
}

std::string FormatDouble(double v) {
    return number_text::FormatShortest(v);
}

namespace {
// Drops one leading '+'; false when a second sign follows it ("+-1", "++1").
bool DropPlus(std::string_view& t) {
    // A '+' is dropped here because std::from_chars accepts only a minus sign. Without the check
    // for a second sign, "+-1" would read as -1.
    if (t.empty() || t.front() != '+') return true;
    t.remove_prefix(1);
    return t.empty() || (t.front() != '+' && t.front() != '-');
}
}  // namespace

bool ParseFloat(std::string_view t, double& out) {
    t = Trim(t);
    // Allows a literal such as "1.5f"; a lone "f" becomes empty and is refused below.
    if (!t.empty() && t.back() == 'f') t.remove_suffix(1);
    if (!DropPlus(t) || t.empty()) return false;
    double value = 0;
    auto [end, ec] = number_text::Parse(t, value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool FitsFloat(double v) {
    // Halfway between the largest float and the next power of two: from there on a double rounds to infinity.
    constexpr int kTop = std::numeric_limits<float>::max_exponent;
    // This is 2^128 - 2^103. The comparison below is strict because the tie itself rounds to
    // infinity.
    static const double kLimit =
        std::ldexp(1.0, kTop) - std::ldexp(1.0, kTop - std::numeric_limits<float>::digits - 1);
    return std::isfinite(v) && std::fabs(v) < kLimit;
}

bool ParseInteger(std::string_view t, long long& out) {
    t = Trim(t);
    if (!DropPlus(t) || t.empty()) return false;
    long long value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Requires the whole text to be used, so "12x" and "1.5" fail, as does a number too large for
    // long long.
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = value;
    return true;
}

bool SplitList(std::string_view t, std::vector<std::string_view>& items) {
    t = Trim(t);
    const bool open = !t.empty() && (t.front() == '[' || t.front() == '(');
    const bool close = !t.empty() && (t.back() == ']' || t.back() == ')');
    if (open != close) return false;
    // One character cannot both open and close, so the size is at least 2 here and the subtraction
    // cannot wrap.
    if (open) t = Trim(t.substr(1, t.size() - 2));
    items.clear();
    if (t.empty()) return true;
    // Commas inside a nested (..) or [..] belong to that item: "[(1, 2, 3), (4, 5, 6)]" is two items.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size(); ++i) {
        // A pretend comma one past the end flushes the last item through the same branch as the
        // others. Empty items are kept: "1," gives "1" and "".
        const char c = i < t.size() ? t[i] : ',';
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            // Also refuses "(1, 2), (3, 4)": its outermost characters are stripped as if they were
            // a pair, leaving "1, 2), (3, 4", whose first ')' has no partner.
            if (--depth < 0) return false;
        } else if (c == ',' && (depth == 0 || i == t.size())) {
            if (i == t.size() && depth != 0) return false;
            items.push_back(Trim(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    return true;
}

std::string NameOf(const Object* o) {
    return o ? o->ReferenceName() : "None";
}

namespace {
// Accepts minCount to N items and leaves the slots of absent ones untouched, so a caller can
// preset defaults. A failure midway leaves earlier slots overwritten, which is why callers pass a
// local array.
template <std::size_t N>
bool ParseFloats(std::string_view t, float (&out)[N], std::size_t minCount) {
    std::vector<std::string_view> items;
    if (!SplitList(t, items) || items.size() < minCount || items.size() > N) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        double d;
        if (!ParseFloat(items[i], d) || !FitsFloat(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

}  // namespace rc::setting_text

namespace rc {

std::string SettingText<Vector2>::Format(Vector2 v) {
    return "(" + setting_text::FormatFloat(v.x) + ", " + setting_text::FormatFloat(v.y) + ")";
}
bool SettingText<Vector2>::Parse(std::string_view t, Vector2& v) {
    float f[2];
    if (!setting_text::ParseFloats(t, f, 2)) return false;
    v = {f[0], f[1]};
    return true;
}

std::string SettingText<Quaternion>::Format(Quaternion q) {
    return "(" + setting_text::FormatFloat(q.x) + ", " + setting_text::FormatFloat(q.y) + ", " +
           setting_text::FormatFloat(q.z) + ", " + setting_text::FormatFloat(q.w) + ")";
}
std::string SettingText<Vector3>::Format(Vector3 v) {
    return "(" + setting_text::FormatFloat(v.x) + ", " + setting_text::FormatFloat(v.y) + ", " +
           setting_text::FormatFloat(v.z) + ")";
}
bool SettingText<Vector3>::Parse(std::string_view t, Vector3& v) {
    float f[3];
    if (!setting_text::ParseFloats(t, f, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

std::string SettingText<Color>::Format(Color v) {
    return "(" + setting_text::FormatFloat(v.r) + ", " + setting_text::FormatFloat(v.g) + ", " +
           setting_text::FormatFloat(v.b) + ", " + setting_text::FormatFloat(v.a) + ")";
}
bool SettingText<Color>::Parse(std::string_view t, Color& v) {
    // Alpha is optional: "(1, 0, 0)" fills three slots and keeps the preset 1.
    float f[4] = {0, 0, 0, 1};
    if (!setting_text::ParseFloats(t, f, 3)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace rc

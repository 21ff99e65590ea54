#include "platform/core/NumberText.h"

#include <locale.h>
#include <stdlib.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <version>

namespace rc::number_text {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `text` at `at` starts with `word` in any case (`word` is lower case).
bool StartsWithWord(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = text[at + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
    }
    return true;
}

// How much of `text` std::from_chars reads as a number (0 when nothing); `nonZero` tells whether the mantissa
// has a digit other than zero, `special` whether it is an infinity or a NaN. The C library's strtod reads
// more (leading spaces, '+', hexadecimal), so the extent is found here and only that much is handed to it.
size_t NumberExtent(std::string_view text, bool& nonZero, bool& special) {
    size_t i = 0;
    nonZero = false;
    special = false;
    if (i < text.size() && text[i] == '-') ++i;
    if (StartsWithWord(text, i, "inf")) {
        special = true;
        return i + (StartsWithWord(text, i + 3, "inity") ? 8 : 3);
    }
    if (StartsWithWord(text, i, "nan")) {
        special = true;
        size_t end = i + 3;
        if (end < text.size() && text[end] == '(') {
            size_t k = end + 1;
            while (k < text.size() &&
                   (IsDigit(text[k]) || text[k] == '_' || (text[k] >= 'a' && text[k] <= 'z') ||
                    (text[k] >= 'A' && text[k] <= 'Z')))
                ++k;
            if (k < text.size() && text[k] == ')') end = k + 1;
        }
        return end;
    }
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && IsDigit(text[k])) {
            while (k < text.size() && IsDigit(text[k])) ++k;
            i = k;
        }
    }
    return i;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

double ReadC(const std::string& text, double) {
    return strtod_l(text.c_str(), nullptr, CLocale());
}
float ReadC(const std::string& text, float) {
    return strtof_l(text.c_str(), nullptr, CLocale());
}

template <class T>
std::from_chars_result ParseC(std::string_view text, T& value) {
    bool nonZero = false, special = false;
    const size_t n = NumberExtent(text, nonZero, special);
    if (n == 0) return {text.data(), std::errc::invalid_argument};
    const T read = ReadC(std::string(text.substr(0, n)), T{});
    const char* end = text.data() + n;
    if (!special && (std::isinf(read) || (read == 0 && nonZero)))
        return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

// Decimal digits (no leading or trailing zeros) and the power of ten of the first one.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

std::string Scientific(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    const int e = d.exponent < 0 ? -d.exponent : d.exponent;
    out += d.exponent < 0 ? "e-" : "e+";
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
}

// The p significant digits of `v`, correctly rounded, as snprintf's %e writes them.
Decimal Rounded(double v, int p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    Decimal d;
    const char* c = buf;
    for (; *c != 'e' && *c != 'E' && *c != '\0'; ++c)
        if (IsDigit(*c)) d.digits += *c;
    if (*c != '\0') d.exponent = std::atoi(c + 1);
    return d;
}

// The next decimal up in the last digit: "129" gives "13" with the same exponent, "99" gives "1" one power
// up.
Decimal NextUp(Decimal d) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
    return d;
}

Decimal Trimmed(Decimal d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

template <class T>
bool ReadsBack(const Decimal& d, T v) {
    return ReadC(Scientific(d), T{}) == v;
}

template <class T>
std::string FormatC(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    const T v = std::fabs(value);
    // The shortest digits that read back: for each length the correctly rounded digits, or the next ones up,
    // which are the closest that read back when `v` is a power of two and the gap below it is the narrower.
    Decimal d;
    for (int p = 1; p <= std::numeric_limits<T>::max_digits10; ++p) {
        d = Rounded(v, p);
        if (ReadsBack(d, v)) break;
        const Decimal up = NextUp(d);
        if (ReadsBack(up, v)) {
            d = up;
            break;
        }
    }
    d = Trimmed(d);
    const std::string scientific = Scientific(d);
    const int n = static_cast<int>(d.digits.size());
    std::string fixed;
    if (d.exponent >= n - 1) {
        // A whole number: written with all its exact digits, as printf's %.0f does.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        fixed = buf;
    } else if (d.exponent >= 0) {
        fixed = d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    } else {
        fixed = "0." + std::string(-d.exponent - 1, '0') + d.digits;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

std::from_chars_result ParseThroughCLibrary(std::string_view text, double& value) {
    return ParseC(text, value);
}
std::from_chars_result ParseThroughCLibrary(std::string_view text, float& value) {
    return ParseC(text, value);
}
std::string FormatShortestThroughCLibrary(double value) {
    return FormatC(value);
}
std::string FormatShortestThroughCLibrary(float value) {
    return FormatC(value);
}

// The standard library's floating-point <charconv> where it has one (its feature-test name says so).
#if defined(__cpp_lib_to_chars)
namespace {
template <class T>
std::string FormatStd(T value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : FormatC(value);
}
}  // namespace

std::from_chars_result Parse(std::string_view text, double& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value);
}
std::from_chars_result Parse(std::string_view text, float& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value);
}
std::string FormatShortest(double value) {
    return FormatStd(value);
}
std::string FormatShortest(float value) {
    return FormatStd(value);
}
#else
std::from_chars_result Parse(std::string_view text, double& value) {
    return ParseC(text, value);
}
std::from_chars_result Parse(std::string_view text, float& value) {
    return ParseC(text, value);
}
std::string FormatShortest(double value) {
    return FormatC(value);
}
std::string FormatShortest(float value) {
    return FormatC(value);
}
#endif

}  // namespace rc::number_text

/*
 * Turns text and numbers into JSON tokens. Quoted walks the bytes, escapes the special ones and
 * asks Utf8Length about the rest, copying a valid sequence whole and escaping a byte that starts
 * none. The two Number overloads differ in the formatter, so that a float is not widened to double
 * and printed with extra digits.
 */
#include "platform/core/JsonText.h"

#include <cmath>
#include <cstdio>

#include "platform/core/SettingText.h"

namespace rc {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, or 0 when it does not start one.
std::size_t Utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte at once, so `s` must not be empty; Quoted calls this only while bytes
    // remain.
    const unsigned char lead = b(0);
    std::size_t n;
    unsigned cp;
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 and above would pass U+10FFFF, so no
    // branch accepts them as a lead.
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
        cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: 0xc3 0xa9 starts with 3 and gives 3 * 64 + 41 =
        // 233, U+00E9.
        cp = (cp << 6) | (b(i) & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

}  // namespace

std::string JsonText::Quoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escape[8];
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                    break;
                }
                if (const std::size_t n = Utf8Length(text.substr(i)); n > 0) {
                    out.append(text.substr(i, n));
                    // The whole sequence is consumed here, so `continue` has to skip the `++i`
                    // below, which would drop the byte after it.
                    i += n;
                    continue;
                }
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonText::Number(double value) {
    if (!std::isfinite(value)) return "null";
    return setting_text::FormatDouble(value);
}

}  // namespace rc

namespace rc {

std::string JsonText::Number(float value) {
    if (!std::isfinite(value)) return "null";
    return setting_text::FormatFloat(value);
}

}  // namespace rc

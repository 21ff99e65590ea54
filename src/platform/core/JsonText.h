#pragma once

#include <string>
#include <string_view>

namespace rc {

// Pieces of JSON text for the machine-readable transcript: quoted strings and numbers.
class JsonText {
public:
    // `text` as a JSON string with its quotes. Quotes, backslashes and control characters are escaped
    // (\", \\, \n, \t, \r, \b, \f, \u00XX); valid UTF-8 passes through as it is, and a byte that is not
    // part of valid UTF-8 is written as the code point of the same number (\u00XX), so that the line stays
    // valid JSON and no byte is lost.
    static std::string Quoted(std::string_view text);
    // A finite number in its shortest text that reads back the same; null for NaN and infinities, which
    // JSON has no numbers for.
    static std::string Number(double value);
    // A float in the shortest text that reads back to the same float (0.1f as 0.1, not 0.100000001...).
    static std::string Number(float value);
};

}  // namespace rc

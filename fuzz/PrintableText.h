#pragma once

#include <string_view>

// What the fuzz targets demand of a message they are given: no control byte.
inline bool PrintableText(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/ImageConversion.h"

namespace rc {

class Texture2D;

// Writes a texture as an 8-bit RGB or RGBA PNG without libpng: the rows are filtered here, in loops the
// compiler vectorises, and the whole filtered image is compressed in one call by libdeflate into a single
// IDAT chunk. libdeflate matches several times faster than zlib for the same ratio, which is what brings a
// screenshot down to about a frame's time (docs/performance.md). The filtered and the compressed image are
// held at once, about twice the texture's size.
class PngWriter {
public:
    // `level` is libdeflate's: 0 stores the data, 1 is fastest, 12 smallest. Adaptive tries Sub, Up and Paeth
    // on each row and keeps the one leaving the most zero residuals. Empty, with `error` set, on failure.
    static std::vector<uint8_t> Write(const Texture2D& texture, ImageConversion::PngFilter filter, int level,
                                      std::string& error);
};

}  // namespace rc

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rc {

class Texture2D;

// PNG files to and from textures, through libpng. Textures keep their rows bottom-up; PNG rows run top-down,
// so both directions flip, and an image reads upright in any viewer.
class ImageConversion {
public:
    enum class PngFilter { None, Sub, Up, Average, Paeth, Adaptive };  // Adaptive: libpng picks per row
    enum class ZlibStrategy { Default, Filtered, Rle, HuffmanOnly };
    struct PngOptions {
        int compressionLevel;  // zlib's 0..9
        PngFilter filter;
        ZlibStrategy strategy;
    };
    // What EncodeToPNG uses: zlib level 1, the Paeth filter and zlib's run-length strategy (Paeth leaves lit
    // surfaces as runs of small residuals). On 1280 x 800 frames it takes 0.18 to 0.20 of the time of
    // libpng's defaults (level 6, adaptive filters) for files 1.17 to 1.22 times as large
    // (bench/png_bench.cpp). No setting of levels 1 to 3 with a single filter reached both 0.15 of the time
    // and 1.15 of the size; this one comes closest to both, and its lead over the others grows as frames
    // carry more texture.
    static constexpr PngOptions kFastPng = {1, PngFilter::Paeth, ZlibStrategy::Rle};

    // An 8-bit PNG of the texture: RGB for RGB24 textures (24 bits a pixel), RGBA for RGBA32. Empty, with an
    // error logged, if libpng fails.
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture, const PngOptions& options = kFastPng);

    // A texture of the PNG's size: RGBA32 when the file has transparency, else RGB24. Any PNG libpng reads
    // (palette, grey, 16-bit) is converted to 8 bits a channel. nullptr when the bytes are not a readable PNG
    // or the image is larger than textures can be; `error` says why.
    static std::shared_ptr<Texture2D> DecodePNG(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace rc

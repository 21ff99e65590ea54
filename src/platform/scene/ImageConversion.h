#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rc {

class Texture2D;

// PNG files to and from textures. Textures keep their rows bottom-up; PNG rows run top-down, so both
// directions flip, and an image reads upright in any viewer. Encoding goes through our own writer (PngWriter:
// filtering here, compression by libdeflate) unless a zlib strategy is asked for, which goes through libpng;
// decoding always goes through libpng.
class ImageConversion {
public:
    // None to Paeth are PNG's filter types, in the order of their type bytes. Adaptive picks one per row: our
    // writer the one leaving the most zero residuals, libpng by its own measure.
    enum class PngFilter { None, Sub, Up, Average, Paeth, Adaptive };
    // Default: our writer and libdeflate. The others are zlib's strategies, through libpng.
    enum class ZlibStrategy { Default, Filtered, Rle, HuffmanOnly };
    // What compresses the filtered rows with the Default strategy: our FrameDeflater, made for rendered
    // frames, or libdeflate at the options' level. Auto looks at the image first: where nearly every byte
    // repeats the pixel on its left or the byte above, as on rendered scenes, the frame deflater on
    // unfiltered rows; elsewhere (smooth gradients, photographs) libdeflate with the options' filter and
    // level.
    enum class Deflater { Frame, Libdeflate, Auto };
    struct PngOptions {
        int compressionLevel;  // libdeflate's 0..12 with the Default strategy, zlib's 0..9 with the others
        PngFilter filter;
        ZlibStrategy strategy;
        Deflater deflater = Deflater::Libdeflate;
    };
    // What EncodeToPNG uses. On the game's frames (a mission, the designer's city, a screenshot), which are
    // long flat stretches and repeated rows, that is the frame deflater on unfiltered rows: at 1280 x 800 it
    // takes about a tenth of the time of libpng's defaults (zlib level 6, adaptive filters) for files 0.9 to
    // 1.1 times as large (bench/png_bench.cpp, docs/performance.md). Unfiltered rows suit it best there:
    // filters turn flat colour into zeros, but rows filtered differently no longer match the rows above them.
    // On smooth gradients, libdeflate level 2 with the filter chosen per row, which keeps the fast level's
    // files small (with any single filter the flat-shaded synthetic frame comes out at least 1.19 times as
    // large).
    static constexpr PngOptions kFastPng = {2, PngFilter::Adaptive, ZlibStrategy::Default, Deflater::Auto};

    // An 8-bit PNG of the texture: RGB for RGB24 textures (24 bits a pixel), RGBA for RGBA32. Empty, with an
    // error logged, if the encoder fails (a level out of range, say).
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture, const PngOptions& options = kFastPng);

    // A texture of the PNG's size: RGBA32 when the file has transparency, else RGB24. Any PNG libpng reads
    // (palette, grey, 16-bit) is converted to 8 bits a channel. nullptr when the bytes are not a readable PNG
    // or the image is larger than textures can be; `error` says why.
    static std::shared_ptr<Texture2D> DecodePNG(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace rc

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/FrameDeflater.h"
#include "platform/scene/ImageConversion.h"

struct libdeflate_compressor;

namespace rc {

class Texture2D;

// Writes a texture as an 8-bit RGB or RGBA PNG without libpng: the rows are filtered here, in loops the
// compiler vectorises, and the whole filtered image is compressed in one go into a single IDAT chunk, by our
// FrameDeflater or by libdeflate. Either is several times faster than zlib for the same ratio, which is what
// brings a screenshot down to about a frame's time (docs/performance.md). A writer keeps its buffers (the
// filtered image, libdeflate's output, the compressors) for the next image: encoding a frame a time, it
// allocates only the file it returns. It holds about twice the largest texture it has written.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // With Deflater::Libdeflate, `level` is libdeflate's: 0 stores the data, 1 is fastest, 12 smallest; the
    // frame deflater has no levels. Auto chooses as ImageConversion::Deflater says. Adaptive tries Sub, Up
    // and Paeth on each row and keeps the one leaving the most zero residuals. Empty, with `error` set, on
    // failure.
    std::vector<uint8_t> Write(const Texture2D& texture, ImageConversion::PngFilter filter, int level,
                               ImageConversion::Deflater deflater, std::string& error);

private:
    struct CompressorDeleter {
        void operator()(libdeflate_compressor* compressor) const;
    };
    static constexpr int kLevels = 13;

    std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, kLevels> compressors_;
    std::vector<uint8_t> filtered_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> zeroRow_;
    std::vector<uint8_t> compressed_;
    FrameDeflater frameDeflater_;
};

}  // namespace rc

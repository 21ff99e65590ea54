#include "platform/scene/PngWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/scene/Texture2D.h"

namespace rc {

namespace {

using Filter = ImageConversion::PngFilter;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and CRC around each chunk's data.
constexpr std::size_t kChunkOverhead = 12;
constexpr std::size_t kIhdrLength = 13;

// Each filter predicts a byte from the raw bytes to its left (a), above (b) and above-left (c), never from
// residuals, so the loops carry no dependency from byte to byte and the compiler vectorises them.
constexpr auto kPredictSub = [](int16_t a, int16_t, int16_t) { return a; };
constexpr auto kPredictUp = [](int16_t, int16_t b, int16_t) { return b; };
constexpr auto kPredictAverage = [](int16_t a, int16_t b, int16_t) {
    return static_cast<int16_t>((a + b) >> 1);
};
// Paeth's predictor without branches, so that it compiles to compares and blends. Ties go to a, then b.
constexpr auto kPredictPaeth = [](int16_t a, int16_t b, int16_t c) {
    const int16_t pa = static_cast<int16_t>(std::abs(b - c));
    const int16_t pb = static_cast<int16_t>(std::abs(a - c));
    const int16_t pc = static_cast<int16_t>(std::abs(a + b - 2 * c));
    const int16_t bOrC = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bOrC;
};

// Writes the row's residuals under the filter to `out` and returns how many of them are zero. The first
// `bpp` bytes have no left neighbours, which count as zero. The count runs in blocks of fewer than 256 bytes
// so that its vectorised sum stays in byte lanes.
template <class Predict>
std::size_t FilterAndCountZeros(const uint8_t* row, const uint8_t* above, std::size_t length, std::size_t bpp,
                                uint8_t* out, Predict predict) {
    constexpr std::size_t kBlock = 240;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < bpp; ++i) {
        out[i] = static_cast<uint8_t>(row[i] - predict(0, above[i], 0));
        zeros += out[i] == 0 ? 1 : 0;
    }
    for (std::size_t start = bpp; start < length; start += kBlock) {
        const std::size_t end = std::min(start + kBlock, length);
        uint8_t blockZeros = 0;
        for (std::size_t i = start; i < end; ++i) {
            const auto residual =
                static_cast<uint8_t>(row[i] - predict(row[i - bpp], above[i], above[i - bpp]));
            out[i] = residual;
            blockZeros = static_cast<uint8_t>(blockZeros + (residual == 0));
        }
        zeros += blockZeros;
    }
    return zeros;
}

// Writes the filter type byte and the filtered row to `out` (length + 1 bytes). `scratch` holds 3 x length
// bytes for Adaptive's trials.
void FilterRow(Filter filter, const uint8_t* row, const uint8_t* above, std::size_t length, std::size_t bpp,
               uint8_t* out, uint8_t* scratch) {
    static_assert(static_cast<int>(Filter::Paeth) == 4, "PngFilter's first five values are PNG's type bytes");
    out[0] = static_cast<uint8_t>(filter);
    switch (filter) {
        case Filter::None:
            std::memcpy(out + 1, row, length);
            return;
        case Filter::Sub:
            FilterAndCountZeros(row, above, length, bpp, out + 1, kPredictSub);
            return;
        case Filter::Up:
            FilterAndCountZeros(row, above, length, bpp, out + 1, kPredictUp);
            return;
        case Filter::Average:
            FilterAndCountZeros(row, above, length, bpp, out + 1, kPredictAverage);
            return;
        case Filter::Paeth:
            FilterAndCountZeros(row, above, length, bpp, out + 1, kPredictPaeth);
            return;
        case Filter::Adaptive:
            break;
    }
    // The filter leaving the most zero residuals wins. That guides DEFLATE better than libpng's smallest sum
    // of magnitudes: runs of zeros become long matches, while small nonzero residuals only save a few bits a
    // literal. On rendered frames it picks Sub on flat stretches and Paeth across gradients. None and Average
    // are not tried: None leaves zeros only where the others do too (black), and Average almost never wins
    // the count while trying it adds a third to the filtering time.
    uint8_t* trials[] = {scratch, scratch + length, scratch + 2 * length};
    const std::size_t zeros[] = {FilterAndCountZeros(row, above, length, bpp, trials[0], kPredictSub),
                                 FilterAndCountZeros(row, above, length, bpp, trials[1], kPredictUp),
                                 FilterAndCountZeros(row, above, length, bpp, trials[2], kPredictPaeth)};
    constexpr Filter kTrialFilters[] = {Filter::Sub, Filter::Up, Filter::Paeth};
    // The first of equals wins.
    const std::size_t best =
        static_cast<std::size_t>(std::max_element(std::begin(zeros), std::end(zeros)) - std::begin(zeros));
    out[0] = static_cast<uint8_t>(kTrialFilters[best]);
    std::memcpy(out + 1, trials[best], length);
}

void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Appends a chunk whose data is already at `data` (which may not lie inside `out`).
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, std::size_t length) {
    const std::size_t start = out.size();
    out.resize(start + length + kChunkOverhead);
    uint8_t* chunk = out.data() + start;
    PutBigEndian(chunk, static_cast<uint32_t>(length));
    std::memcpy(chunk + 4, type, 4);
    if (length > 0) std::memcpy(chunk + 8, data, length);
    // The CRC covers the type and the data.
    PutBigEndian(chunk + 8 + length, libdeflate_crc32(0, chunk + 4, length + 4));
}

// The share of bytes, on every sixteenth row, equal to the same channel of the pixel on their left or to the
// byte above: near 1 on rendered scenes (flat colour, edges repeated down the rows), far lower on smooth
// gradients and texture.
double RepeatShare(const uint8_t* pixels, std::size_t stride, std::size_t height, std::size_t bpp) {
    std::size_t repeats = 0, seen = 0;
    for (std::size_t row = 1; row < height; row += 16) {
        const uint8_t* current = pixels + row * stride;
        const uint8_t* above = current - stride;
        std::size_t rowRepeats = 0;
        for (std::size_t i = bpp; i < stride; ++i)
            rowRepeats += (current[i] == current[i - bpp]) | (current[i] == above[i]);
        repeats += rowRepeats;
        seen += stride - bpp;
    }
    return seen > 0 ? static_cast<double>(repeats) / static_cast<double>(seen) : 1;
}

}  // namespace

void PngWriter::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
}

PngWriter::PngWriter() = default;
PngWriter::~PngWriter() = default;

std::vector<uint8_t> PngWriter::Write(const Texture2D& texture, Filter filter, int level,
                                      ImageConversion::Deflater deflater, std::string& error) {
    const std::size_t width = static_cast<std::size_t>(texture.width());
    const std::size_t height = static_cast<std::size_t>(texture.height());
    const std::size_t bpp = static_cast<std::size_t>(texture.bytesPerPixel());
    const std::size_t stride = width * bpp;
    const uint8_t* pixels = texture.rawData().data();
    if (deflater == ImageConversion::Deflater::Auto) {
        // Rendered scenes repeat almost every byte (0.98 and more on the game's frames); smooth synthetic
        // gradients 0.7 to 0.9.
        const bool rendered = RepeatShare(pixels, stride, height, bpp) >= 0.95;
        deflater = rendered ? ImageConversion::Deflater::Frame : ImageConversion::Deflater::Libdeflate;
        if (rendered) filter = Filter::None;
    }
    const bool useLibdeflate = deflater == ImageConversion::Deflater::Libdeflate;
    libdeflate_compressor* compressor = nullptr;
    if (useLibdeflate) {
        if (level < 0 || level >= kLevels) {
            error = "no compressor for level " + std::to_string(level);
            return {};
        }
        auto& cached = compressors_[static_cast<std::size_t>(level)];
        if (!cached) cached.reset(libdeflate_alloc_compressor(level));
        compressor = cached.get();
        if (!compressor) {
            error = "no compressor for level " + std::to_string(level);
            return {};
        }
    }
    // PNG rows run top-down, the texture's bottom-up. The buffers only grow, and are overwritten whole.
    const std::size_t filteredSize = height * (stride + 1);
    if (filtered_.size() < filteredSize) filtered_.resize(filteredSize);
    if (filter == Filter::Adaptive && scratch_.size() < 3 * stride) scratch_.resize(3 * stride);
    // The row above the top row counts as zero.
    if (zeroRow_.size() < stride) zeroRow_.resize(stride, 0);
    for (std::size_t row = 0; row < height; ++row) {
        const uint8_t* current = pixels + (height - 1 - row) * stride;
        const uint8_t* above = row == 0 ? zeroRow_.data() : current + stride;
        FilterRow(filter, current, above, stride, bpp, filtered_.data() + row * (stride + 1),
                  scratch_.data());
    }

    const uint8_t* compressed = nullptr;
    std::size_t compressedSize = 0;
    if (useLibdeflate) {
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor, filteredSize);
        if (compressed_.size() < bound) compressed_.resize(bound);
        compressedSize =
            libdeflate_zlib_compress(compressor, filtered_.data(), filteredSize, compressed_.data(), bound);
    } else {
        compressed_.clear();
        frameDeflater_.Compress(filtered_.data(), filteredSize, stride + 1, compressed_);
        compressedSize = compressed_.size();
    }
    compressed = compressed_.data();
    // A chunk's length field holds at most 2^31 - 1.
    if (compressedSize == 0 || compressedSize > 0x7FFFFFFFu) {
        error = "the compressed image does not fit in one chunk";
        return {};
    }

    uint8_t header[kIhdrLength];
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;                 // bits per channel
    header[9] = bpp == 4 ? 6 : 2;  // colour type: RGBA or RGB
    header[10] = 0;                // deflate
    header[11] = 0;                // adaptive filtering, one type byte per row
    header[12] = 0;                // not interlaced
    std::vector<uint8_t> out;
    out.reserve(kSignature.size() + 3 * kChunkOverhead + kIhdrLength + compressedSize);
    out.assign(kSignature.begin(), kSignature.end());
    AppendChunk(out, "IHDR", header, kIhdrLength);
    AppendChunk(out, "IDAT", compressed, compressedSize);
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace rc

#include <gtest/gtest.h>

#include <libdeflate.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/scene/FrameDeflater.h"

namespace rc {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Noise(std::size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random());
    return out;
}

// Rows like a filtered frame's: a flat stretch, a few noisy pixels, then the row before it again, so that
// runs, matches on the row above and literals all occur, across several blocks.
Bytes FrameLike(std::size_t rowLength, std::size_t rows) {
    std::mt19937 random(7);
    Bytes out;
    for (std::size_t r = 0; r < rows; ++r) {
        if (r % 5 == 4) {
            out.insert(out.end(), out.end() - static_cast<std::ptrdiff_t>(rowLength), out.end());
            continue;
        }
        for (std::size_t x = 0; x < rowLength; ++x)
            out.push_back(x % 97 < 90 ? static_cast<uint8_t>(x / 97) : static_cast<uint8_t>(random()));
    }
    return out;
}

// A block of noise and the same block again `distance` bytes after its start: within the window (32768) it
// may be matched, beyond it it must not be.
Bytes Repeated(std::size_t distance) {
    Bytes out = Noise(distance, 3);
    const Bytes first(out.begin(), out.begin() + 600);
    out.insert(out.end(), first.begin(), first.end());
    return out;
}

struct Case {
    const char* name;
    std::size_t rowLength;
    std::function<Bytes()> make;
    // The largest stream as a share of the input: incompressible data is stored rather than grown by
    // codes, runs take a few bits per 258 bytes.
    double largest = 2;
};

// Every stream must inflate (with libdeflate, an independent decoder) to exactly the input. One deflater
// encodes all of them in turn, as a writer reuses it frame after frame.
TEST(FrameDeflaterTest, StreamsInflateToTheirInput) {
    const Case cases[] = {
        {"empty", 0, [] { return Bytes{}; }},
        {"one byte", 0, [] { return Bytes{42}; }},
        {"three bytes", 0,
         [] {
             return Bytes{1, 2, 3};
         }},
        {"a megabyte of zeros", 3841, [] { return Bytes(1 << 20, 0); }, 0.01},
        {"noise, stored", 0, [] { return Noise(300000, 1); }, 1.001},
        {"flat RGB pixels", 0,
         [] {
             Bytes b;
             for (int i = 0; i < 100000; ++i) b.insert(b.end(), {10, 200, 30});
             return b;
         }},
        {"frame-like rows", 1201, [] { return FrameLike(1201, 600); }},
        {"repeat at the window's edge", 0, [] { return Repeated(32768); }},
        {"repeat beyond the window", 0, [] { return Repeated(32769); }},
        {"row longer than the window", 40000, [] { return FrameLike(40000, 6); }},
        {"a megabyte of zeros again", 3841, [] { return Bytes(1 << 20, 0); }, 0.01},
    };
    FrameDeflater deflater;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    ASSERT_NE(inflater, nullptr);
    for (const Case& c : cases) {
        const Bytes input = c.make();
        Bytes stream = {0xEE};  // appended after what is there
        deflater.Compress(input.data(), input.size(), c.rowLength, stream);
        ASSERT_GT(stream.size(), 1u) << c.name;
        EXPECT_EQ(stream[0], 0xEE) << c.name;
        Bytes output(input.size() + 1);
        std::size_t produced = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(
            inflater, stream.data() + 1, stream.size() - 1, output.data(), output.size(), &produced);
        ASSERT_EQ(result, LIBDEFLATE_SUCCESS) << c.name;
        output.resize(produced);
        EXPECT_EQ(output, input) << c.name;
        EXPECT_LE(static_cast<double>(stream.size() - 1), c.largest * static_cast<double>(input.size()) + 16)
            << c.name;
    }
    libdeflate_free_decompressor(inflater);
}

}  // namespace
}  // namespace rc

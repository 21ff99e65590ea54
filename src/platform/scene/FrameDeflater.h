#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rc {

// A zlib stream encoder made for filtered rendered frames, which are mostly long runs of zero residuals
// (flat sky, ground, interface panels) with some texture between them. Greedy LZ77 on a one-entry hash of
// four bytes, with the same column of the row above as a second candidate; inside a long match no positions
// are hashed, so a run costs about one step per 258 bytes instead of one per byte, which is where a general
// compressor (libdeflate included) spends most of its time on such frames. Each block of tokens gets its own
// Huffman codes, or is stored when that would come out larger. Buffers (hash table, tokens) are kept across
// calls, so an encoder reused for a frame a time allocates nothing once warm.
class FrameDeflater {
public:
    // Appends the zlib stream of `size` bytes at `data` to `out`. `rowLength` is the distance from a byte to
    // the one above it (the filtered row with its type byte); 0 when the data has no rows.
    void Compress(const uint8_t* data, std::size_t size, std::size_t rowLength, std::vector<uint8_t>& out);

private:
    // A literal (distance 0, `value` the byte) or a match (`value` its length, 3..258).
    struct Token {
        uint16_t value;
        uint16_t distance;
    };
    void FindTokens(const uint8_t* data, std::size_t begin, std::size_t end, std::size_t rowLength);
    void WriteBlock(const uint8_t* data, std::size_t begin, std::size_t end, bool final,
                    std::vector<uint8_t>& out);

    std::vector<uint32_t> head_;  // the last position of each hash
    std::vector<Token> tokens_;
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

}  // namespace rc

#include "platform/scene/FrameDeflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <queue>

namespace rc {

namespace {

constexpr int kHashBits = 15;
// Positions kept per hash, newest first.
constexpr std::size_t kWays = 4;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kHashedBytes = 4;
constexpr std::size_t kMinMatch = 3;
// Matches of the shortest length only pay when they are this near.
constexpr std::size_t kFarForShortest = 4096;
// A match this long ends the search at a position.
constexpr std::size_t kNiceLength = 80;
constexpr std::size_t kMaxMatch = 258;
// Positions hashed at the end of a match.
constexpr std::size_t kHashedAtEnd = 8;
// Input bytes per block: small enough for the codes to follow the picture, large enough for the header
// (about 60 bytes) not to matter.
constexpr std::size_t kBlockBytes = 1 << 18;

constexpr int kLitLenSymbols = 286;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

constexpr std::array<uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Of three bytes, so that matches of three are found too.
uint32_t Hash(const uint8_t* p) {
    return ((Load32(p) & 0xFFFFFFu) * 2654435761u) >> (32 - kHashBits);
}

void Insert(uint32_t* bucket, std::size_t pos) {
    for (std::size_t way = kWays - 1; way > 0; --way) bucket[way] = bucket[way - 1];
    bucket[0] = static_cast<uint32_t>(pos);
}

// How many bytes from `a` equal those from `b`, up to `limit`; eight at a time.
std::size_t MatchLength(const uint8_t* a, const uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        const uint64_t diff = Load64(a + n) ^ Load64(b + n);
        if (diff != 0) return n + static_cast<std::size_t>(std::countr_zero(diff) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// The length symbol (257..285), its extra bits and their value, for a match length 3..258.
struct Coded {
    int symbol;
    int extraBits;
    uint32_t extra;
};

Coded LengthCode(unsigned length) {
    const unsigned y = length - 3;
    if (y < 8) return {257 + static_cast<int>(y), 0, 0};
    if (length == 258) return {285, 0, 0};
    const int top = std::bit_width(y) - 1;  // 3..7
    return {257 + 4 * (top - 1) + static_cast<int>((y >> (top - 2)) & 3), top - 2,
            y & ((1u << (top - 2)) - 1)};
}

// LengthCode's symbol by length, for counting.
const std::array<uint16_t, kMaxMatch + 1> kLengthSymbol = [] {
    std::array<uint16_t, kMaxMatch + 1> table{};
    for (unsigned length = 3; length <= kMaxMatch; ++length)
        table[length] = static_cast<uint16_t>(LengthCode(length).symbol);
    return table;
}();

Coded DistanceCode(unsigned distance) {
    const unsigned x = distance - 1;
    if (x < 4) return {static_cast<int>(x), 0, 0};
    const int top = std::bit_width(x) - 1;  // 2..14
    return {2 * top + static_cast<int>((x >> (top - 1)) & 1), top - 1, x & ((1u << (top - 1)) - 1)};
}

// Code lengths (at most `limit` bits) for symbols of the given frequencies: Huffman's, with the deepest
// codes pulled up when they pass the limit. At least two symbols get a code, so that every code is complete
// (inflaters refuse incomplete ones but for a single one-bit code).
void BuildLengths(const uint32_t* frequency, int count, int limit, uint8_t* lengths) {
    std::fill(lengths, lengths + count, 0);
    std::array<int, kLitLenSymbols> used;
    int n = 0;
    for (int s = 0; s < count; ++s)
        if (frequency[s] > 0) used[static_cast<std::size_t>(n++)] = s;
    for (int s = 0; n < 2 && s < count; ++s)
        if (frequency[s] == 0) used[static_cast<std::size_t>(n++)] = s;
    // Most frequent first; the codes are assigned shortest first in this order.
    std::sort(used.begin(), used.begin() + n, [&](int a, int b) {
        return frequency[a] != frequency[b] ? frequency[a] > frequency[b] : a < b;
    });

    // Huffman's tree over the used symbols: leaves 0..n-1, inner nodes after them.
    std::array<uint64_t, 2 * kLitLenSymbols> weight;
    std::array<int, 2 * kLitLenSymbols> parent;
    using Node = std::pair<uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (int i = 0; i < n; ++i) {
        weight[static_cast<std::size_t>(i)] =
            std::max<uint64_t>(frequency[used[static_cast<std::size_t>(i)]], 1);
        queue.push({weight[static_cast<std::size_t>(i)], i});
    }
    int next = n;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        parent[static_cast<std::size_t>(a.second)] = parent[static_cast<std::size_t>(b.second)] = next;
        weight[static_cast<std::size_t>(next)] = a.first + b.first;
        queue.push({a.first + b.first, next++});
    }
    std::array<int, 2 * kLitLenSymbols> depth;
    depth[static_cast<std::size_t>(next - 1)] = 0;
    for (int i = next - 2; i >= 0; --i)
        depth[static_cast<std::size_t>(i)] =
            depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;

    // Codes per length, the overlong ones folded into the limit, then the Kraft sum brought back to one by
    // moving codes down from shorter lengths.
    std::array<int, 64> perLength{};
    for (int i = 0; i < n; ++i)
        ++perLength[static_cast<std::size_t>(std::min(depth[static_cast<std::size_t>(i)], limit))];
    uint64_t total = 0;
    for (int l = 1; l <= limit; ++l)
        total += static_cast<uint64_t>(perLength[static_cast<std::size_t>(l)]) << (limit - l);
    while (total > (uint64_t{1} << limit)) {
        --perLength[static_cast<std::size_t>(limit)];
        for (int l = limit - 1; l > 0; --l)
            if (perLength[static_cast<std::size_t>(l)] > 0) {
                --perLength[static_cast<std::size_t>(l)];
                perLength[static_cast<std::size_t>(l) + 1] += 2;
                break;
            }
        --total;
    }
    int symbol = 0;
    for (int l = 1; l <= limit; ++l)
        for (int k = 0; k < perLength[static_cast<std::size_t>(l)]; ++k)
            lengths[used[static_cast<std::size_t>(symbol++)]] = static_cast<uint8_t>(l);
}

// Canonical codes for the lengths, bit-reversed since DEFLATE sends codes from their top bit first while
// everything else goes least significant bit first.
void BuildCodes(const uint8_t* lengths, int count, uint16_t* codes) {
    std::array<int, 16> perLength{};
    for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<uint32_t, 16> next{};
    uint32_t code = 0;
    for (int l = 1; l < 16; ++l) {
        code = (code + static_cast<uint32_t>(perLength[static_cast<std::size_t>(l) - 1])) << 1;
        next[static_cast<std::size_t>(l)] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int l = lengths[s];
        if (l == 0) continue;
        const uint32_t c = next[static_cast<std::size_t>(l)]++;
        uint32_t reversed = 0;
        for (int b = 0; b < l; ++b) reversed |= ((c >> b) & 1) << (l - 1 - b);
        codes[s] = static_cast<uint16_t>(reversed);
    }
}

// Bits into a byte vector, least significant first. Room for what is put must have been made (Reserve); the
// vector is cut to what was written by Align.
struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t& buffer;
    int& count;
    std::size_t at = out.size();

    void Reserve(std::size_t bytes) {
        if (out.size() < at + bytes + 8) out.resize(at + bytes + 8);
    }
    [[gnu::always_inline]] void Put(uint32_t bits, int n) {
        buffer |= static_cast<uint64_t>(bits) << count;
        count += n;
        if (count >= 32) {
            const auto word = static_cast<uint32_t>(buffer);
            uint8_t* p = out.data() + at;
            p[0] = static_cast<uint8_t>(word);
            p[1] = static_cast<uint8_t>(word >> 8);
            p[2] = static_cast<uint8_t>(word >> 16);
            p[3] = static_cast<uint8_t>(word >> 24);
            at += 4;
            buffer >>= 32;
            count -= 32;
        }
    }
    // Pads to a whole byte, writes out what is held and cuts the vector there.
    void Align() {
        Reserve(8);
        while (count > 0) {
            out[at++] = static_cast<uint8_t>(buffer);
            buffer >>= 8;
            count = std::max(count - 8, 0);
        }
        buffer = 0;
        out.resize(at);
    }
};

// The run-length coded sequence of code lengths (symbols 0..18 with their extra bits).
struct LengthRun {
    uint8_t symbol;
    uint8_t extra;
};

std::vector<LengthRun> RunLengths(const uint8_t* lengths, int count) {
    std::vector<LengthRun> runs;
    for (int i = 0; i < count;) {
        const uint8_t l = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == l) ++run;
        i += run;
        if (l == 0) {
            while (run >= 11) {
                const int n = std::min(run, 138);
                runs.push_back({18, static_cast<uint8_t>(n - 11)});
                run -= n;
            }
            if (run >= 3) {
                runs.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            runs.push_back({l, 0});
            --run;
            while (run >= 3) {
                const int n = std::min(run, 6);
                runs.push_back({16, static_cast<uint8_t>(n - 3)});
                run -= n;
            }
        }
        for (; run > 0; --run) runs.push_back({l, 0});
    }
    return runs;
}

}  // namespace

void FrameDeflater::FindTokens(const uint8_t* data, std::size_t begin, std::size_t end,
                               std::size_t rowLength) {
    tokens_.clear();
    uint32_t* head = head_.data();
    const std::size_t above = rowLength > 0 && rowLength <= kWindow ? rowLength : 0;
    // The longest match at `pos` among the hashed positions and the row above.
    auto longest = [&](std::size_t pos, std::size_t& bestDistance) {
        const uint32_t* bucket = head + Hash(data + pos) * kWays;
        const std::size_t limit = std::min(end - pos, kMaxMatch);
        const std::size_t enough = std::min(limit, kNiceLength);
        std::size_t bestLength = 0;
        for (std::size_t way = 0; way < kWays && bestLength < enough; ++way) {
            const std::size_t candidate = bucket[way];
            if (candidate >= pos || pos - candidate > kWindow) continue;
            const std::size_t length = MatchLength(data + pos, data + candidate, limit);
            if (length > bestLength) {
                bestLength = length;
                bestDistance = pos - candidate;
            }
        }
        if (above > 0 && pos >= above && bestLength < enough && above != bestDistance) {
            const std::size_t length = MatchLength(data + pos, data + pos - above, limit);
            if (length > bestLength) {
                bestLength = length;
                bestDistance = above;
            }
        }
        // A short match far back costs more bits than its literals.
        if (bestLength < kMinMatch || (bestLength == kMinMatch && bestDistance > kFarForShortest))
            return std::size_t{0};
        return bestLength;
    };
    std::size_t pos = begin;
    // Every position hashes the bytes from it on, so the last few are always literals.
    const std::size_t hashEnd = end >= kHashedBytes ? end - kHashedBytes + 1 : 0;
    std::size_t distance = 0;
    std::size_t length = pos < hashEnd ? longest(pos, distance) : 0;
    while (pos < hashEnd) {
        Insert(head + Hash(data + pos) * kWays, pos);
        if (length == 0) {
            tokens_.push_back({data[pos], 0});
            ++pos;
        } else {
            tokens_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
            // Inside a long match (a run, a repeated row) only its last positions: the start of what follows
            // a run is what later data matches, while the run's inside only repeats itself.
            const std::size_t stop = std::min(pos + length, hashEnd);
            for (std::size_t p = std::max(pos + 1, pos + length - std::min(length, kHashedAtEnd)); p < stop;
                 ++p)
                Insert(head + Hash(data + p) * kWays, p);
            pos += length;
        }
        length = pos < hashEnd ? longest(pos, distance) : 0;
    }
    for (; pos < end; ++pos) tokens_.push_back({data[pos], 0});
}

void FrameDeflater::WriteBlock(const uint8_t* data, std::size_t begin, std::size_t end, bool final,
                               std::vector<uint8_t>& out) {
    std::array<uint32_t, kLitLenSymbols> litLenFrequency{};
    std::array<uint32_t, kDistanceSymbols> distanceFrequency{};
    for (const Token& t : tokens_) {
        if (t.distance == 0) {
            ++litLenFrequency[t.value];
        } else {
            ++litLenFrequency[kLengthSymbol[t.value]];
            ++distanceFrequency[static_cast<std::size_t>(DistanceCode(t.distance).symbol)];
        }
    }
    litLenFrequency[kEndOfBlock] = 1;
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> lengths{};
    uint8_t* litLenLengths = lengths.data();
    uint8_t* distanceLengths = lengths.data() + kLitLenSymbols;
    BuildLengths(litLenFrequency.data(), kLitLenSymbols, 15, litLenLengths);
    BuildLengths(distanceFrequency.data(), kDistanceSymbols, 15, distanceLengths);

    int litLenCount = kLitLenSymbols;
    while (litLenCount > 257 && litLenLengths[litLenCount - 1] == 0) --litLenCount;
    int distanceCount = kDistanceSymbols;
    while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0) --distanceCount;
    // The two sequences of lengths are run-length coded as one.
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> sequence{};
    std::copy(litLenLengths, litLenLengths + litLenCount, sequence.begin());
    std::copy(distanceLengths, distanceLengths + distanceCount, sequence.begin() + litLenCount);
    const std::vector<LengthRun> runs = RunLengths(sequence.data(), litLenCount + distanceCount);
    std::array<uint32_t, kCodeLengthSymbols> runFrequency{};
    for (const LengthRun& r : runs) ++runFrequency[r.symbol];
    std::array<uint8_t, kCodeLengthSymbols> runLengths{};
    BuildLengths(runFrequency.data(), kCodeLengthSymbols, 7, runLengths.data());
    int runCodeCount = kCodeLengthSymbols;
    while (runCodeCount > 4 && runLengths[kCodeLengthOrder[static_cast<std::size_t>(runCodeCount) - 1]] == 0)
        --runCodeCount;

    // The block's size coded, in bits, against storing it.
    uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<uint64_t>(runCodeCount);
    constexpr std::array<int, kCodeLengthSymbols> kRunExtra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (const LengthRun& r : runs) bits += static_cast<uint64_t>(runLengths[r.symbol] + kRunExtra[r.symbol]);
    for (int s = 0; s < kLitLenSymbols; ++s) {
        uint64_t extra = 0;
        if (s > 256) {
            static constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
            extra = static_cast<uint64_t>(kLengthExtra[static_cast<std::size_t>(s) - 257]);
        }
        bits += litLenFrequency[static_cast<std::size_t>(s)] * (litLenLengths[s] + extra);
    }
    for (int s = 0; s < kDistanceSymbols; ++s) {
        const uint64_t extra = s < 4 ? 0 : static_cast<uint64_t>(s / 2 - 1);
        bits += distanceFrequency[static_cast<std::size_t>(s)] * (distanceLengths[s] + extra);
    }
    const std::size_t size = end - begin;
    const uint64_t storedBits = 8 * (size + 5 * ((size + 65534) / 65535)) + 8;

    BitWriter writer{out, bitBuffer_, bitCount_};
    if (storedBits < bits) {
        std::size_t at = begin;
        do {
            const std::size_t n = std::min<std::size_t>(end - at, 65535);
            writer.Reserve(8);
            writer.Put(final && at + n == end ? 1 : 0, 1);
            writer.Put(0, 2);  // stored
            writer.Align();
            const uint8_t header[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                       static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)};
            out.insert(out.end(), header, header + 4);
            out.insert(out.end(), data + at, data + at + n);
            writer.at = out.size();
            at += n;
        } while (at < end);
        return;
    }

    std::array<uint16_t, kLitLenSymbols> litLenCodes{};
    std::array<uint16_t, kDistanceSymbols> distanceCodes{};
    std::array<uint16_t, kCodeLengthSymbols> runCodes{};
    BuildCodes(litLenLengths, kLitLenSymbols, litLenCodes.data());
    BuildCodes(distanceLengths, kDistanceSymbols, distanceCodes.data());
    BuildCodes(runLengths.data(), kCodeLengthSymbols, runCodes.data());

    writer.Reserve(static_cast<std::size_t>(bits / 8) + 16);
    writer.Put(final ? 1 : 0, 1);
    writer.Put(2, 2);  // dynamic Huffman codes
    writer.Put(static_cast<uint32_t>(litLenCount - 257), 5);
    writer.Put(static_cast<uint32_t>(distanceCount - 1), 5);
    writer.Put(static_cast<uint32_t>(runCodeCount - 4), 4);
    for (int i = 0; i < runCodeCount; ++i)
        writer.Put(runLengths[kCodeLengthOrder[static_cast<std::size_t>(i)]], 3);
    for (const LengthRun& r : runs) {
        writer.Put(runCodes[r.symbol], runLengths[r.symbol]);
        if (kRunExtra[r.symbol] > 0) writer.Put(r.extra, kRunExtra[r.symbol]);
    }
    for (const Token& t : tokens_) {
        if (t.distance == 0) {
            writer.Put(litLenCodes[t.value], litLenLengths[t.value]);
            continue;
        }
        const Coded length = LengthCode(t.value);
        const Coded distance = DistanceCode(t.distance);
        writer.Put(litLenCodes[static_cast<std::size_t>(length.symbol)], litLenLengths[length.symbol]);
        if (length.extraBits > 0) writer.Put(length.extra, length.extraBits);
        writer.Put(distanceCodes[static_cast<std::size_t>(distance.symbol)],
                   distanceLengths[distance.symbol]);
        if (distance.extraBits > 0) writer.Put(distance.extra, distance.extraBits);
    }
    writer.Put(litLenCodes[kEndOfBlock], litLenLengths[kEndOfBlock]);
    // Whole bytes so far go out; the rest stays in the buffer for the next block.
    out.resize(writer.at);
}

void FrameDeflater::Compress(const uint8_t* data, std::size_t size, std::size_t rowLength,
                             std::vector<uint8_t>& out) {
    head_.assign((std::size_t{1} << kHashBits) * kWays, 0);
    bitBuffer_ = 0;
    bitCount_ = 0;
    // zlib's header: deflate with a 32 kB window, no dictionary, "fastest" (0x78 0x01 is a multiple of 31).
    out.push_back(0x78);
    out.push_back(0x01);
    std::size_t begin = 0;
    do {
        const std::size_t end = std::min(begin + kBlockBytes, size);
        FindTokens(data, begin, end, rowLength);
        WriteBlock(data, begin, end, end == size, out);
        begin = end;
    } while (begin < size);
    BitWriter{out, bitBuffer_, bitCount_}.Align();
    const uint32_t adler = libdeflate_adler32(1, data, size);
    const uint8_t trailer[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                                static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
    out.insert(out.end(), trailer, trailer + 4);
}

}  // namespace rc

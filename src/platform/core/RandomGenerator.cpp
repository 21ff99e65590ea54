#include "platform/core/RandomGenerator.h"

#include <cmath>

#include "platform/core/Log.h"

namespace rc {

namespace {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t RotateLeft(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t mix = seed;
    const uint64_t first = SplitMix64(mix);
    const uint64_t second = SplitMix64(mix);
    state_ = {static_cast<uint32_t>(first), static_cast<uint32_t>(first >> 32), static_cast<uint32_t>(second),
              static_cast<uint32_t>(second >> 32)};
    // xoshiro must never be all zero; SplitMix64 practically never gives that, but it costs nothing to make
    // sure.
    if (state_ == std::array<uint32_t, 4>{}) state_[0] = 1;
}

uint32_t RandomGenerator::NextUInt() {
    const uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 11);
    return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits in 32 bits even from INT_MIN to INT_MAX; draws past the last whole multiple of it
    // are thrown away so every value is equally likely.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint32_t threshold = (0u - span) % span;  // 2^32 mod span
    uint32_t draw = NextUInt();
    while (draw < threshold) draw = NextUInt();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + draw % span);
}

float RandomGenerator::UnitFromBits(uint32_t bits) {
    constexpr float kTop = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(bits >> 8) / kTop;
}

float RandomGenerator::Value() {
    return UnitFromBits(NextUInt());
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) {
        Log::Warning("Random: Range needs finite ends");
        return 0.0f;
    }
    // Weighted sum rather than min + (max - min) * t: exact at both ends and no overflow for wide ranges.
    const double t = Value();
    return static_cast<float>(static_cast<double>(minInclusive) * (1.0 - t) +
                              static_cast<double>(maxInclusive) * t);
}

Vector2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        if (x * x + y * y <= 1.0f) return Vector2{x, y};
    }
}

Vector3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        if (x * x + y * y + z * z <= 1.0f) return Vector3{x, y, z};
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Uniform inside the ball, then pushed out to the surface; points too near the centre are redrawn so
    // the direction stays well defined.
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        const float squared = x * x + y * y + z * z;
        if (squared > 1.0f || squared < 1e-6f) continue;
        const float length = std::sqrt(squared);
        return Vector3{x / length, y / length, z / length};
    }
}

}  // namespace rc

#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace rc {

// The runtime's random numbers: xoshiro128** seeded through SplitMix64, with every mapping from raw bits
// to numbers done here, so one seed gives the same numbers on every machine and library version.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextUInt();
    // [minInclusive, maxExclusive), uniform without bias over any span of int; max <= min gives min.
    int Range(int minInclusive, int maxExclusive);
    // Between the two ends, both reachable; min > max is allowed and draws between max and min.
    // A non-finite end is rejected with a warning and gives 0.
    float Range(float minInclusive, float maxInclusive);
    // [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float Value();
    // Uniform over the ball, the disk and the sphere's surface, by rejection sampling.
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();

    // How Value maps a raw draw: its top 24 bits scaled to [0, 1], so 0 maps to 0 and all-ones to exactly 1.
    static float UnitFromBits(uint32_t bits);

private:
    float Signed() { return Value() * 2.0f - 1.0f; }  // [-1, 1]

    std::array<uint32_t, 4> state_{};
};

}  // namespace rc

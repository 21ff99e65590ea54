/*
 * Checks that RandomGenerator repeats its output from a seed and that its integer, float and
 * geometric mappings keep their bounds and spread evenly. The tests build their own generators
 * from fixed seeds or the default one, so a failure repeats even where the check is statistical.
 * Draws advance the generator's state, so the order of calls within a test decides which values it
 * sees, and the pinned values hold for that order alone.
 */
#include "platform/core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/core/Log.h"

namespace rc {
namespace {

std::vector<uint32_t> Draw(RandomGenerator& random, int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextUInt());
    return values;
}

TEST(RandomGeneratorSeed, SameSeedSameSequence) {
    RandomGenerator a(1234);
    RandomGenerator b(1234);
    EXPECT_EQ(Draw(a, 64), Draw(b, 64));

    // Both generators stand 64 draws in here, so this holds draws 65 to 80. After the detour
    // through seed 99, reseeding with 1234 and dropping 64 draws must lead back to the same place.
    const std::vector<uint32_t> first = Draw(a, 16);
    a.Seed(99);
    Draw(a, 5);
    a.Seed(1234);
    Draw(a, 64);
    EXPECT_EQ(Draw(a, 16), first) << "reseeding must restart the sequence";
}

TEST(RandomGeneratorSeed, DifferentSeedsDiffer) {
    // The fourth seed matches 0 in its low 32 bits, so a seed cut to 32 bits would repeat a
    // sequence. The set merges equal sequences, and its size reaches 5 only if all differ.
    const uint64_t seeds[] = {0, 1, 2, 0x8000000000000000ull, ~0ull};
    std::set<std::vector<uint32_t>> sequences;
    for (uint64_t seed : seeds) {
        RandomGenerator random(seed);
        sequences.insert(Draw(random, 8));
    }
    EXPECT_EQ(sequences.size(), std::size(seeds));
}

// Pinned output (the raw draws agree with the reference xoshiro128** and SplitMix64 code): a change of
// algorithm, seeding or mapping shows up here, not as a subtly different game.
TEST(RandomGeneratorSeed, GoldenSequence) {
    RandomGenerator random(42);
    EXPECT_EQ(Draw(random, 5),
              (std::vector<uint32_t>{1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u}));
    RandomGenerator defaulted;
    EXPECT_EQ(Draw(defaulted, 3), (std::vector<uint32_t>{3737715805u, 2584255861u, 2876756834u}));

    RandomGenerator mapped(7);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(mapped.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{69, 24, 42, 40, 66, 51, 78, 94}));
    // Follows the eight integer draws of the same generator, so a change in how many raw draws
    // Range takes shifts this value too. The divisor is 2^24 - 1.
    EXPECT_EQ(mapped.Value(), 1813830.0f / 16777215.0f);
}

TEST(RandomGeneratorInt, UpperBoundExcludedAndEveryValueAppears) {
    RandomGenerator random(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomGeneratorInt, DegenerateRangesGiveMin) {
    struct Case {
        int min, max;
    };
    RandomGenerator random(3);
    // An empty or reversed range gives min back, even where max - min does not fit an int, as with
    // INT_MAX and INT_MIN.
    for (const Case c : {Case{5, 5}, Case{5, 2}, Case{INT_MAX, INT_MIN}, Case{-7, -8}, Case{0, 0}})
        EXPECT_EQ(random.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
    RandomGenerator single(3);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(single.Range(9, 10), 9);
}

TEST(RandomGeneratorInt, SpansWiderThanIntMaxStayInRange) {
    RandomGenerator random(11);
    int negatives = 0;
    for (int i = 0; i < 1000; ++i) {
        // The span here is 2^32 - 1, more than an int can hold, so a signed max - min would
        // overflow.
        const int full = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(full, INT_MAX);
        negatives += full < 0;
        const int wide = random.Range(-10, INT_MAX);
        ASSERT_GE(wide, -10);
        ASSERT_LT(wide, INT_MAX);
    }
    // About half of the full range is negative, so 500 of 1000 are expected with a standard
    // deviation near 16; the limits lie about six deviations away.
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);
}

// With a span of 3 * 2^30, folding raw draws by modulo alone would make the lowest third twice as likely
// as the rest (1/2 instead of 1/3); rejection keeps it at a third.
TEST(RandomGeneratorInt, RejectionRemovesModuloBias) {
    RandomGenerator random(2024);
    const int low = INT_MIN;
    const int high = 1 << 30;  // low + 3 * 2^30
    const int firstThirdEnd = INT_MIN + (1 << 30);
    constexpr int kDraws = 6000;
    int inFirstThird = 0;
    for (int i = 0; i < kDraws; ++i) inFirstThird += random.Range(low, high) < firstThirdEnd;
    // The share's standard deviation over 6000 draws is about 0.006, so 0.03 leaves room for
    // chance, while a share of 1/2 would fail clearly.
    EXPECT_NEAR(static_cast<double>(inFirstThird) / kDraws, 1.0 / 3.0, 0.03);
}

TEST(RandomGeneratorFloat, MappingReachesBothEnds) {
    EXPECT_EQ(RandomGenerator::UnitFromBits(0), 0.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFu), 0.0f);  // only the top 24 bits count
    EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFFFFF00u), 1.0f);
    // Dropping the low byte leaves 0xFFFFFE, so this maps to 16777214 / 16777215, one step below
    // 1.
    EXPECT_LT(RandomGenerator::UnitFromBits(0xFFFFFEFFu), 1.0f);
    EXPECT_GT(RandomGenerator::UnitFromBits(0x00000100u), 0.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(0x80000000u), 8388608.0f / 16777215.0f);
}

TEST(RandomGeneratorFloat, ValuesStayWithinTheirEnds) {
    RandomGenerator random(8);
    for (int i = 0; i < 2000; ++i) {
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        const float v = random.Range(2.0f, 5.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
        const float reversed = random.Range(5.0f, 2.0f);  // drawn between the two, whichever is larger
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 5.0f);
        // The distance between these ends overflows float to infinity, so low + unit * (high -
        // low) would not be finite.
        const float wide =
            random.Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        ASSERT_TRUE(std::isfinite(wide));
    }
}

TEST(RandomGeneratorFloat, BothEndsOfATinyRangeAreDrawn) {
    const float low = 1.0f;
    // No float lies between the two ends, so every draw must come out as one of them.
    const float high = std::nextafter(low, 2.0f);
    RandomGenerator random(17);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(random.Range(low, high));
    EXPECT_EQ(seen, (std::set<float>{low, high}));
}

TEST(RandomGeneratorFloat, DegenerateAndNonFiniteRanges) {
    RandomGenerator random(1);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    // Starts after the equal-ended range, so the two warnings counted belong to the two non-finite
    // ranges. Both of those give 0, also where min is NaN.
    LogCapture log;
    EXPECT_EQ(random.Range(0.0f, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(random.Range(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// Mean squared radius of a uniform disk is 1/2 and of a uniform ball 3/5; a generator that skews towards the
// centre, the rim or one quadrant misses these.
TEST(RandomGeneratorGeometry, InsideUnitCircleIsUniform) {
    RandomGenerator random(21);
    constexpr int kDraws = 4000;
    double sumSquared = 0, sumX = 0, sumY = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 p = random.InsideUnitCircle();
        // Widening before the multiplication keeps the squares exact, so float rounding does not
        // push a point over the limit of 1.
        const double squared = double(p.x) * p.x + double(p.y) * p.y;
        ASSERT_LE(squared, 1.0);
        sumSquared += squared;
        sumX += p.x;
        sumY += p.y;
    }
    // A radius drawn evenly between 0 and 1 would crowd the centre and give 1/3 here.
    EXPECT_NEAR(sumSquared / kDraws, 0.5, 0.02);
    EXPECT_NEAR(sumX / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumY / kDraws, 0.0, 0.03);
}

TEST(RandomGeneratorGeometry, InsideUnitSphereIsUniform) {
    RandomGenerator random(22);
    constexpr int kDraws = 4000;
    double sumSquared = 0, sumX = 0, sumY = 0, sumZ = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = random.InsideUnitSphere();
        const double squared = double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z;
        ASSERT_LE(squared, 1.0);
        sumSquared += squared;
        sumX += p.x;
        sumY += p.y;
        sumZ += p.z;
    }
    EXPECT_NEAR(sumSquared / kDraws, 0.6, 0.02);
    EXPECT_NEAR(sumX / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumY / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumZ / kDraws, 0.0, 0.03);
}

TEST(RandomGeneratorGeometry, OnUnitSphereHasUnitLengthAndNoPreferredSide) {
    RandomGenerator random(23);
    constexpr int kDraws = 4000;
    // The squares of the coordinates sum to 1 on the sphere, so if no axis is favoured each
    // averages 1/3. The plain sums show a lean to one side, which squares cannot.
    double sumX = 0, sumY = 0, sumZ = 0, sumZSquared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = random.OnUnitSphere();
        const double length = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
        ASSERT_NEAR(length, 1.0, 1e-6);
        sumX += p.x;
        sumY += p.y;
        sumZ += p.z;
        sumZSquared += double(p.z) * p.z;
    }
    EXPECT_NEAR(sumX / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumY / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumZ / kDraws, 0.0, 0.03);
    EXPECT_NEAR(sumZSquared / kDraws, 1.0 / 3.0, 0.02);  // a cube's corners would pull this away from 1/3
}

}  // namespace
}  // namespace rc

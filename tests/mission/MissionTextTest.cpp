/*
 * Checks how integers become padded clock text and how floating-point values become integers,
 * including the ends of the int range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mission/MissionText.h"

namespace rc {
namespace {

TEST(MissionTextTest, ClockFieldsHaveTwoDigitsAndTheSignInFront) {
    // Padding applies to the digits and not the sign, so -5 gives "-05". The smallest int has no
    // positive counterpart, so simply negating it would overflow.
    const std::pair<int, const char*> cases[] = {{0, "00"},
                                                 {5, "05"},
                                                 {59, "59"},
                                                 {123, "123"},
                                                 {-5, "-05"},
                                                 {-61, "-61"},
                                                 {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(MissionText::TwoDigits(value), text);
    EXPECT_EQ(MissionText::Clock(2, 5), "02:05");
    EXPECT_EQ(MissionText::Clock(0, -5), "00:-05");
}

TEST(MissionTextTest, TruncationGoesTowardZeroAndHoldsAtTheEnds) {
    EXPECT_EQ(MissionText::Truncate(37.9), 37);
    EXPECT_EQ(MissionText::Truncate(-0.9), 0);
    EXPECT_EQ(MissionText::Truncate(-5.5), -5);
    // Casting such a value, or a NaN, straight to int is undefined in C++, hence the fixed
    // results.
    EXPECT_EQ(MissionText::Truncate(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(MissionText::Truncate(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(MissionText::Truncate(std::nan("")), 0);
    // Plain signed addition would be undefined here.
    EXPECT_EQ(MissionText::WrappingAdd(std::numeric_limits<int32_t>::max(), 1),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(MissionText::WrappingAdd(1200, 300), 1500);
}

}  // namespace
}  // namespace rc

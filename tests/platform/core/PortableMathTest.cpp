/*
 * Holds the PortableMath functions to references that the standard library computes in long
 * double. A float result must equal the reference rounded to float, while a double result may be
 * off by a small number of units in the last place. The float tests pass each FloatCase to both
 * Portable and Rounded, which pick the function by the same name. The references depend on long
 * double being more precise than the type under test. The last test covers signed zeros,
 * infinities, NaN and arguments outside the domain.
 */
#include "platform/core/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/RandomGenerator.h"

namespace rc {
namespace {

// Arguments on which glibc's and musl's float functions return different bits (each one changed a run of
// the game between the desktop and the browser build); PortableMath must give the correctly rounded value,
// taken from long double.
struct FloatCase {
    const char* function;
    // The arguments in call order, not coordinates: for atan2, x holds the ordinate. Functions of
    // one argument ignore y.
    float x, y;
};

// A name not listed here falls through to Hypot, so a new function needs a branch both here and in
// Rounded. Passing the float members selects the float overloads.
float Portable(const FloatCase& c) {
    const std::string f = c.function;
    if (f == "sin") return PortableMath::Sin(c.x);
    if (f == "cos") return PortableMath::Cos(c.x);
    if (f == "tan") return PortableMath::Tan(c.x);
    if (f == "acos") return PortableMath::Acos(c.x);
    if (f == "asin") return PortableMath::Asin(c.x);
    if (f == "atan2") return PortableMath::Atan2(c.x, c.y);
    return PortableMath::Hypot(c.x, c.y);
}

float Rounded(const FloatCase& c) {
    const std::string f = c.function;
    // Widening a float is exact and selects the long double overloads, so the casts below are
    // where the result is rounded to float.
    const long double x = c.x, y = c.y;
    if (f == "sin") return static_cast<float>(std::sin(x));
    if (f == "cos") return static_cast<float>(std::cos(x));
    if (f == "tan") return static_cast<float>(std::tan(x));
    if (f == "acos") return static_cast<float>(std::acos(x));
    if (f == "asin") return static_cast<float>(std::asin(x));
    if (f == "atan2") return static_cast<float>(std::atan2(x, y));
    return static_cast<float>(std::hypot(x, y));
}

TEST(PortableMathTest, FloatFunctionsAreCorrectlyRoundedWhereCLibrariesDisagree) {
    // Hexadecimal literals state the exact bits of each argument; 0x1.3p+3f is 1.1875 * 8 = 9.5.
    // Next to a zero the result is tiny, about -4.4e-8 for the cosine case, so a small error in
    // reducing the argument would show up as a large relative one.
    const FloatCase cases[] = {
        {"sin", 0x1.a3cp+3f, 0},           // terrain height of the mission scenes
        {"sin", 0x1.998p+2f, 0},           //
        {"sin", -0x1.626b4cp-3f, 0},       // Bullet: a rigid body's rotation over one step
        {"cos", -0x1.e20218p+0f, 0},       //
        {"cos", 0x1.d7d464p+0f, 0},        //
        {"tan", 0x1.0c152ap-1f, 0},        // half of a 60 degree field of view
        {"acos", 0x1.ff06ap-1f, 0},        // the angle between two nearly parallel vectors
        {"atan2", 0x1.8p+1f, -0x1.4p+2f},  //
        {"hypot", 0x1.3p+3f, 0x1.7p+1f},   //
        {"sin", 1e6f, 0},                  // far out: the reduction by pi / 2 still exact
        {"cos", -0x1.921fb6p+0f, 0},       // next to a zero
        {"sin", 0x1.921fb6p+1f, 0},        //
        {"tan", 0x1.921fb6p+0f, 0},        // next to a pole
        {"asin", -1, 0},                   //
        {"acos", 0x1p-30f, 0},             //
    };
    for (const FloatCase& c : cases) {
        // to_string prints six decimals, so 0x1p-30f appears as 0.000000 and is best found by its
        // function name.
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(Portable(c), Rounded(c));
    }
}

TEST(PortableMathTest, FloatFunctionsAreCorrectlyRoundedOverTheirRanges) {
    RandomGenerator rng(20);
    for (int i = 0; i < 20000; ++i) {
        // The range of 40 spans more than six turns each way, which exercises the argument
        // reduction. asin and acos get their own draw because outside -1 to 1 they give NaN, which
        // would fail any equality check. Separate declarators fix the order of the draws.
        const float x = rng.Range(-40.0f, 40.0f), y = rng.Range(-40.0f, 40.0f), unit = rng.Range(-1.0f, 1.0f);
        for (const FloatCase& c : {FloatCase{"sin", x, 0}, FloatCase{"cos", x, 0}, FloatCase{"tan", x, 0},
                                   FloatCase{"asin", unit, 0}, FloatCase{"acos", unit, 0},
                                   FloatCase{"atan2", y, x}, FloatCase{"hypot", x, y}}) {
            ASSERT_EQ(Portable(c), Rounded(c)) << c.function << " " << c.x << " " << c.y;
        }
    }
}

// The double functions are a few units in the last place from the exact value.
TEST(PortableMathTest, DoubleFunctionsStayWithinAFewUnitsInTheLastPlace) {
    // Measures the error in steps between adjacent doubles at the exact value. Near 1.0 a step is
    // 2^-52, so an error of 2^-51 counts as 2. The difference is taken in long double to keep
    // fractions of a step.
    auto ulps = [](double got, long double exact) {
        const double e = static_cast<double>(exact);
        const double unit = std::nextafter(std::abs(e), INFINITY) - std::abs(e);
        return static_cast<double>(std::abs(static_cast<long double>(got) - exact)) / unit;
    };
    RandomGenerator rng(21);
    for (int i = 0; i < 20000; ++i) {
        const double x = rng.Range(-40.0f, 40.0f) + rng.Value() * 1e-4, y = rng.Range(-40.0f, 40.0f);
        const double unit = rng.Range(-1.0f, 1.0f);
        ASSERT_LE(ulps(PortableMath::Sin(x), std::sin(static_cast<long double>(x))), 2) << x;
        ASSERT_LE(ulps(PortableMath::Cos(x), std::cos(static_cast<long double>(x))), 2) << x;
        ASSERT_LE(ulps(PortableMath::Tan(x), std::tan(static_cast<long double>(x))), 4) << x;
        // One long double argument is enough, as the mixed overload promotes the other.
        ASSERT_LE(ulps(PortableMath::Atan2(y, x), std::atan2(static_cast<long double>(y), x)), 6)
            << y << " " << x;
        ASSERT_LE(ulps(PortableMath::Acos(unit), std::acos(static_cast<long double>(unit))), 6) << unit;
        ASSERT_LE(ulps(PortableMath::Hypot(x, y), std::hypot(static_cast<long double>(x), y)), 2)
            << x << " " << y;
    }
}

// The table compares both value and sign, because == treats 0.0 and -0.0 as equal: a Sin(-0.0)
// that returned 0.0 would pass the first check and fail the second. An infinite argument to Hypot
// wins over a NaN.
TEST(PortableMathTest, SpecialValuesFollowTheCLibrary) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double got, want;
    } cases[] = {
        {PortableMath::Atan2(0.0, -0.0), std::atan2(0.0, -0.0)},
        {PortableMath::Atan2(-0.0, -1.0), std::atan2(-0.0, -1.0)},
        {PortableMath::Atan2(-0.0, 1.0), std::atan2(-0.0, 1.0)},
        {PortableMath::Atan2(-2.0, 0.0), std::atan2(-2.0, 0.0)},
        {PortableMath::Atan2(inf, -inf), std::atan2(inf, -inf)},
        {PortableMath::Atan2(-inf, 3.0), std::atan2(-inf, 3.0)},
        {PortableMath::Atan2(1.0, -inf), std::atan2(1.0, -inf)},
        {PortableMath::Atan(-inf), std::atan(-inf)},
        {PortableMath::Sin(-0.0), -0.0},
        {PortableMath::Tan(-0.0), -0.0},
        {PortableMath::Atan(-0.0), -0.0},
        {PortableMath::Hypot(-inf, std::nan("")), inf},
        {PortableMath::Acos(-1.0), std::acos(-1.0)},
    };
    for (const auto& c : cases) {
        // The index is the distance of c from the start of the array, so c must stay a reference;
        // a copy would have an unrelated address.
        EXPECT_EQ(c.got, c.want) << "case " << &c - cases;
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << "case " << &c - cases;
    }
    // NaN results cannot go in the table above, since NaN is unequal to itself.
    for (double bad : {inf, -inf, std::nan("")}) {
        EXPECT_TRUE(std::isnan(PortableMath::Sin(bad)));
        EXPECT_TRUE(std::isnan(PortableMath::Cos(bad)));
        EXPECT_TRUE(std::isnan(PortableMath::Tan(bad)));
    }
    // The first argument is a double and the second a float, so the domain limits are checked on
    // both kinds of overload.
    EXPECT_TRUE(std::isnan(PortableMath::Asin(1.0000001)));
    EXPECT_TRUE(std::isnan(PortableMath::Acos(-1.5f)));
}

}  // namespace
}  // namespace rc

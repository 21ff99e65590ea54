/*
 * Checks that the two routes through number_text, the default one and the one through the C
 * library, write the same shortest text for a float or double and read text back to the same bits.
 * Fixed tables pin the expected text, value, extent and error code for chosen inputs. A randomized
 * sweep then compares the routes with each other and feeds each text to both parsers. Parsed
 * numbers are compared as bit patterns, because == would let 0 pass for -0.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/NumberText.h"

namespace rc {
namespace {

using number_text::FormatShortest;
using number_text::FormatShortestThroughCLibrary;
using number_text::Parse;
using number_text::ParseThroughCLibrary;

template <class T>
struct Formatted {
    T value;
    const char* text;
};

// Both paths give the same text for values where shortest round-trip formatting is easy to get wrong.
TEST(NumberTextTest, FormatsTheShortestTextThatReadsBack) {
    using D = std::numeric_limits<double>;
    // The expected text uses whichever of fixed and scientific notation is shorter, and fixed on a
    // tie: 0.0001 takes six characters against five for 1e-04, while 0.001 and 1e-03 both take
    // five. The literal 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so the
    // compiler has already rounded it to the even neighbour ...992.
    const std::vector<Formatted<double>> doubles = {
        {0.1, "0.1"},
        {1e23, "1e+23"},
        {D::max(), "1.7976931348623157e+308"},
        {D::min(), "2.2250738585072014e-308"},
        {D::denorm_min(), "5e-324"},
        {2.2250738585072009e-308, "2.225073858507201e-308"},
        {-0.0, "-0"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {100, "100"},
        {123456.789, "123456.789"},
        {0.0001, "1e-04"},
        {0.001, "0.001"},
        {1e21, "1e+21"},
        {std::ldexp(1.0, 60), "1152921504606846976"},  // whole numbers in fixed notation keep every digit
        {9007199254740993.0, "9007199254740992"},
        {1e-308, "1e-308"},
        // Powers of two whose correctly rounded digits fall just outside the narrower gap below them.
        {7.120236347223045e-307, "7.120236347223045e-307"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : doubles) {
        EXPECT_EQ(FormatShortest(value), text) << text;
        EXPECT_EQ(FormatShortestThroughCLibrary(value), text) << text;
    }
    using F = std::numeric_limits<float>;
    // Floats need their own digit search: 0.1f widened to double would print as
    // 0.10000000149011612, since the neighbouring doubles lie much closer than the neighbouring
    // floats.
    const std::vector<Formatted<float>> floats = {
        {0.1f, "0.1"},
        {F::max(), "3.4028235e+38"},
        {F::min(), "1.1754944e-38"},
        {F::denorm_min(), "1e-45"},
        {-0.0f, "-0"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {1.2621775e-29f, "1.2621775e-29"},
        {0.3f, "0.3"},
        {-2.5e-5f, "-2.5e-05"},
    };
    for (const auto& [value, text] : floats) {
        EXPECT_EQ(FormatShortest(value), text) << text;
        EXPECT_EQ(FormatShortestThroughCLibrary(value), text) << text;
    }
}

// Where the standard library formats floating-point numbers itself, the C library path must agree with it to
// the byte; powers of two are where the gap below a value is half the gap above it.
template <class T, class Bits>
void ExpectSameFormatting(std::mt19937_64& rng) {
    std::vector<T> values;
    // Starts at the smallest subnormal and ends at the largest finite power of two. For double
    // that is -1021 - 53 = -1074 up to 1023, for float -125 - 24 = -149 up to 127.
    for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
         e < std::numeric_limits<T>::max_exponent; ++e)
        values.push_back(std::ldexp(T(1), e));
    for (int i = 0; i < 20000; ++i) {
        // Random bits, rather than a random number in a range, spread the values over all
        // exponents and both signs. For float the cast keeps the low 32 bits of the draw.
        const T v = std::bit_cast<T>(static_cast<Bits>(rng()));
        // Infinities and NaNs are dropped here; the tables and the NaN checks cover them.
        if (std::isfinite(v)) values.push_back(v);
    }
    // Adds values from 0 to 99999.999 with about three decimals, the everyday sizes that random
    // bit patterns seldom hit.
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<T>(rng() % 100000000) / T(1000));
    for (const T v : values) {
        const std::string text = FormatShortest(v);
        // ASSERT leaves just this function, so a mismatch in the double sweep does not keep the
        // float sweep from running. All draws are finished by then, so the float values stay the
        // same as well.
        ASSERT_EQ(FormatShortestThroughCLibrary(v), text);
        T back = 0;
        ASSERT_EQ(Parse(text, back).ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(v)) << text;
        // Cleared so that a parser which reports success without storing anything cannot pass on
        // the result of the previous one.
        back = 0;
        ASSERT_EQ(ParseThroughCLibrary(text, back).ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(v)) << text;
    }
}

TEST(NumberTextTest, BothPathsFormatAlikeAndReadBackExactly) {
    // The standard fixes the output of mt19937_64 for a given seed, so a failure repeats on any
    // platform. Both sweeps draw from this one generator, so swapping them or changing the number
    // of draws changes the values tested.
    std::mt19937_64 rng(7);
    ExpectSameFormatting<double, std::uint64_t>(rng);
    ExpectSameFormatting<float, std::uint32_t>(rng);
}

// One input with its outcome for both types. ec is the outcome for double; a float that fails
// where the double succeeds is marked by kKeep in asFloat, from which the loop derives the range
// error.
struct Parsed {
    const char* text;
    std::ptrdiff_t read;  // how many characters make the number
    std::errc ec;
    double asDouble;
    float asFloat;
};

// Exact rounding, the extent of the number, and the errors, alike on both paths.
TEST(NumberTextTest, ParsesExactlyAndReportsWhatItCannotRead) {
    // -7 is exact in both types and is not the value of any input below, so it can also serve as
    // the mark for a failed read.
    constexpr double kKeep = -7;  // what an error leaves in place
    constexpr std::errc ok{}, bad = std::errc::invalid_argument, range = std::errc::result_out_of_range;
    // Half the smallest subnormal double is about 2.47e-324, so 3e-324 rounds up to it while
    // 2e-324 would round to zero and is a range error. A range error still consumes the whole
    // number, an invalid one consumes nothing. The three long texts lie just below, on and just
    // above 1 + 2^-24, midway between two floats: as doubles they are all the midpoint, and
    // rounding that again would give 1.0f for the third too.
    const std::vector<Parsed> cases = {
        {"0.1", 3, ok, 0.1, 0.1f},
        {"1e23", 4, ok, 1e23, 1e23f},
        {"-0", 2, ok, -0.0, -0.0f},
        {"1.7976931348623157e308", 22, ok, std::numeric_limits<double>::max(), kKeep},
        {"2.2250738585072011e-308", 23, ok, 2.2250738585072011e-308, kKeep},
        {"4.9406564584124654e-324", 23, ok, std::numeric_limits<double>::denorm_min(), kKeep},
        {"3e-324", 6, ok, std::numeric_limits<double>::denorm_min(), kKeep},
        {"2e-324", 6, range, kKeep, kKeep},
        {"1e400", 5, range, kKeep, kKeep},
        {"-1e400", 6, range, kKeep, kKeep},
        {"1e-46", 5, ok, 1e-46, kKeep},
        {"1.4e-45", 7, ok, 1.4e-45, std::numeric_limits<float>::denorm_min()},
        {"3.4028235e38", 12, ok, 3.4028235e38, std::numeric_limits<float>::max()},
        {"9007199254740993", 16, ok, 9007199254740992.0, 9007199254740992.0f},
        // A float read straight from the text, not through a double (which would round twice).
        {"1.00000005960464477539062499", 28, ok, 1.0000000596046448, 1.0f},
        {"1.000000059604644775390625", 26, ok, 1.0000000596046448, 1.0f},
        {"1.00000005960464477539062501", 28, ok, 1.0000000596046448, 1.0000001f},
        {".5", 2, ok, 0.5, 0.5f},
        {"5.", 2, ok, 5, 5},
        {"1e", 1, ok, 1, 1},
        {"1e+", 1, ok, 1, 1},
        {"2E-1x", 4, ok, 0.2, 0.2f},
        {"0x1p3", 1, ok, 0, 0},
        {"+1", 0, bad, kKeep, kKeep},
        {" 1", 0, bad, kKeep, kKeep},
        {"-", 0, bad, kKeep, kKeep},
        {".", 0, bad, kKeep, kKeep},
        {".e1", 0, bad, kKeep, kKeep},
        {"", 0, bad, kKeep, kKeep},
        {"-infinity", 9, ok, -std::numeric_limits<double>::infinity(),
         -std::numeric_limits<float>::infinity()},
        {"INFin", 3, ok, std::numeric_limits<double>::infinity(), std::numeric_limits<float>::infinity()},
    };
    for (const Parsed& c : cases) {
        const std::string_view text = c.text;
        for (const bool library : {false, true}) {
            // Names the input and the route in each failure message of this pass, since the checks
            // below print bare numbers.
            SCOPED_TRACE(std::string(c.text) + (library ? " (C library)" : ""));
            double d = kKeep;
            const auto rd = library ? ParseThroughCLibrary(text, d) : Parse(text, d);
            EXPECT_EQ(rd.ptr - text.data(), c.read);
            EXPECT_EQ(rd.ec, c.ec);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(c.asDouble));
            float f = kKeep;
            const auto rf = library ? ParseThroughCLibrary(text, f) : Parse(text, f);
            EXPECT_EQ(rf.ptr - text.data(), c.read);
            // "1e-46" has ec ok and asFloat kKeep, so the float read must report a range error;
            // "1e400" already has range in ec and keeps it.
            EXPECT_EQ(rf.ec, c.asFloat == static_cast<float>(kKeep) && c.ec == ok ? range : c.ec);
            // For a failed read this also proves that the output still holds kKeep.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(c.asFloat));
        }
    }
    // NaN text: the sign and a parenthesised tag are part of the number.
    for (const bool library : {false, true}) {
        // NaN does not compare equal even to itself, so the result is tested by its class and sign
        // instead of through the table.
        double d = 0;
        const std::string_view text = "-nan(tag1)";
        const auto r = library ? ParseThroughCLibrary(text, d) : Parse(text, d);
        EXPECT_EQ(r.ptr - text.data(), 10);
        EXPECT_TRUE(std::isnan(d) && std::signbit(d));
        // A tag may hold letters, digits and underscores. The hyphen breaks it, so the number ends
        // after the three letters of nan.
        const std::string_view partial = "nan(a-b)";
        EXPECT_EQ((library ? ParseThroughCLibrary(partial, d) : Parse(partial, d)).ptr - partial.data(), 3);
    }
}

}  // namespace
}  // namespace rc

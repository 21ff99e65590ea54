/*
 * Runs the shop's autoplay through the command line and judges it by the transcript: the driver's
 * own lines tell what was claimed and bought, and the preferences dumped with them tell what was
 * saved. The fixture gives a test its own data folder, which successive Play calls share, so a
 * second call continues from what the first one stored. The clock starts at the same fixed moment
 * in those runs, which makes claim times and cooldowns predictable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "economy/DateTimeCode.h"
#include "support/RunRocketcity.h"
#include "support/SandboxAdKeys.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

using testing::Result;
using testing::RunRocketcity;

constexpr int64_t kSecond = DateTime::kTicksPerSecond;
constexpr const char* kMorning = "2026-12-23T10:00:00Z";
// The same moment as kMorning, in ticks: 20,810 days of 86,400 s after the Unix epoch is midnight
// on 2026-12-23, and 36,000 s more make it 10:00, 1,798,020,000 s in total. The two constants must
// change together, or the claim times below are measured from the wrong start.
constexpr int64_t kMorningTicks = DateTime::kUnixEpochTicks + 1'798'020'000LL * kSecond;

// The shop played end to end by its driver, with the sandbox's keys in the environment as a build would
// configure them, and the clock started at a fixed moment.
class ShopAutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = rc::testing::ScratchDir() / "rocketcity-shop" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Preferences left by an interrupted earlier run would change balances and cooldowns, so
        // the folder is emptied before the test as well as after it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        unsetenv("TZ");
        std::filesystem::remove_all(dir);
    }

    Result Play(const std::string& ads) {
        return RunRocketcity({"run", "shop", "--autoplay", "--ads", ads, "--clock", kMorning, "--data-dir",
                              (dir / "data").string(), "--dump-prefs"});
    }

    // The "key = value" lines that --dump-prefs printed at the end of the transcript.
    static std::map<std::string, std::string> Prefs(const std::string& transcript) {
        std::map<std::string, std::string> out;
        std::istringstream in(transcript);
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find(" = ");
            // Splits at the first " = ", so a value may itself contain one: "shopcurrency = 0"
            // gives eq 12 and a value starting at 15. Lines opening with a bracket are skipped
            // even when they hold the separator, and a repeated key keeps its last value.
            if (!line.empty() && line[0] != '[' && eq != std::string::npos)
                out[line.substr(0, eq)] = line.substr(eq + 3);
        }
        return out;
    }
    static bool Has(const std::string& transcript, const std::string& text) {
        return transcript.find(text) != std::string::npos;
    }

    std::filesystem::path dir;
    // As a member it is built before SetUp and outlives TearDown, so it covers every run a test
    // makes.
    testing::SandboxAdKeys adKeys;
};

TEST_F(ShopAutoplayTest, WithAdvertsTheShopIsPlayedThroughAndRemembered) {
    const Result r = Play("always");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_FALSE(Has(r.out, " error: ")) << r.out;
    // The balances follow from one another: two claims of 300 make 600, GoldTruck at 150 leaves
    // 450, three Fuel at 50 and one Turbo at 200 leave 100. Another Turbo is then out of reach
    // until the clock moves on and two more claims of 300 bring 700.
    for (const char* line :
         {"autoplay: claimed HourlyGift, balance 300", "autoplay: claimed HourlyBonus, balance 600",
          "autoplay: NightMap is unlocked", "autoplay: bought GoldTruck for 150, balance 450",
          "autoplay: Fuel is at its maximum (3 owned)", "autoplay: bought Turbo (1 owned), balance 100",
          "autoplay: Turbo costs 200, balance 100: the balance has run out",
          "autoplay: moving the clock on an hour", "autoplay: claimed HourlyBonus, balance 700",
          "autoplay: done, balance 0"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;

    auto prefs = Prefs(r.out);
    const std::map<std::string, std::string> expected = {
        {"lockitem_0", "1"},          {"lockitem_1", "1"},          {"lockitem_2", "0"},
        {"shopcurrency", "0"},        {"shopitem_0_quantity", "3"}, {"shopitem_1_quantity", "5"},
        {"shopitem_2_quantity", "2"}, {"shoplistitem_2", "1"}};
    // A missing key reads as an empty string here and so fails the comparison; keys beyond the
    // expected ones are not looked at.
    for (const auto& [key, value] : expected) EXPECT_EQ(prefs[key], value) << key;
    // The second claims, an hour and a bit of play after the clock's start.
    for (const char* key : {"timebaseditem_0", "timebaseditem_1"}) {
        int64_t code = 0;
        ASSERT_TRUE(DateTimeCode::ParseWholeNumber(prefs[key], code)) << key << " = " << prefs[key];
        EXPECT_LT(code, 0);
        const std::optional<DateTime> claimed = DateTimeCode::Decode(code);
        ASSERT_TRUE(claimed);
        // The claim must fall between 11:00:00 and 11:02:00: the hour the driver skips plus less
        // than two minutes of play. A stamp from the first round of claims, made before the skip,
        // would fail the lower bound.
        EXPECT_GT(claimed->utcTicks, kMorningTicks + 3600 * kSecond) << key;
        EXPECT_LT(claimed->utcTicks, kMorningTicks + 3720 * kSecond) << key;
    }

    // The next run, from the same moment, finds everything where the first left it.
    const Result again = Play("always");
    ASSERT_EQ(again.code, 0) << again.err;
    // The saved claims lie over an hour ahead of this run's 10:00 start and must still count as
    // cooling down. The newline after "maximum" keeps the match from accepting a line that goes on
    // with an owned count.
    for (const char* line :
         {"autoplay: HourlyGift is cooling down", "autoplay: HourlyBonus is cooling down",
          "autoplay: NightMap is unlocked already", "autoplay: GoldTruck is unlocked already",
          "autoplay: Turbo is at its maximum\n", "autoplay: done, balance 0"})
        EXPECT_TRUE(Has(again.out, line)) << line << "\n" << again.out;
    // A refused claim must leave the stored time alone, or trying early would restart the
    // cooldown.
    EXPECT_EQ(Prefs(again.out)["timebaseditem_0"], prefs["timebaseditem_0"]);
}

TEST_F(ShopAutoplayTest, WithoutAdvertsNoLockOpensAndNothingElseBreaks) {
    const Result r = Play("never");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_FALSE(Has(r.out, " error: ")) << r.out;
    EXPECT_FALSE(Has(r.out, " warning: ")) << r.out;
    for (const char* line :
         {"autoplay: no advert came for HourlyGift; closing the dialog",
          "autoplay: no advert came for NightMap; closing the dialog",
          "autoplay: GoldTruck costs 150, balance 0: not enough",
          "autoplay: Fuel costs 50, balance 0: the balance has run out", "autoplay: done, balance 0"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    const std::map<std::string, std::string> expected = {
        {"lockitem_0", "0"}, {"lockitem_1", "0"}, {"lockitem_2", "0"}, {"shoplistitem_2", "0"}};
    // Whole maps are compared, so an extra key fails too: with nothing claimed or bought, no
    // balance, quantity or claim time may have been written.
    EXPECT_EQ(Prefs(r.out), expected);
}

// Moving the clock from a script: tests/scripts/sample-clock-forward.script and
// sample-clock-back-is-refused.script.
TEST_F(ShopAutoplayTest, TheClockOptionRefusesWhatIsNotAMoment) {
    const Result badMoment = RunRocketcity({"run", "sample", "--clock", "tomorrow"});
    EXPECT_EQ(badMoment.code, 2);
    EXPECT_TRUE(Has(badMoment.err, "--clock \"tomorrow\" is not a moment")) << badMoment.err;
}

}  // namespace
}  // namespace rc

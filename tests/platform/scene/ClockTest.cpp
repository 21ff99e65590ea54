#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/scene/Engine.h"

namespace rc {
namespace {

constexpr int64_t kSecond = DateTime::kTicksPerSecond;
// 2026-12-23 10:00:00 UTC.
constexpr int64_t kMorning = DateTime::kUnixEpochTicks + 1'798'020'000LL * kSecond;

TEST(ClockTest, AStartedClockRunsWithTheFramesAndMovesForward) {
    Engine::Options o;
    o.clockStart = kMorning;
    Engine engine(o);
    EXPECT_FALSE(engine.clock.followsMachine());
    EXPECT_EQ(engine.clock.UtcTicks(), kMorning);
    for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(engine.clock.UtcTicks(), kMorning + kSecond) << "sixty frame steps make a second exactly";
    engine.clock.Advance(3600);
    EXPECT_EQ(engine.clock.UtcTicks(), kMorning + 3601 * kSecond);
    engine.clock.Advance(-7200);
    EXPECT_EQ(engine.clock.UtcTicks(), kMorning - 3599 * kSecond);
}

TEST(ClockTest, ParsesMomentsAndExplainsWhatItCannotRead) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const struct {
        const char* text;
        std::optional<int64_t> utc;
    } cases[] = {
        {"2026-12-23T10:00:00Z", kMorning},
        {"2026-12-23 10:00Z", kMorning},
        {"2026-12-23T11:00:00+01:00", kMorning},
        {"2026-12-23T05:30:00-04:30", kMorning},
        {"2026-12-23T11:00:00", kMorning},  // local: Berlin is an hour ahead in winter
        {"2026-12-23", kMorning - 11 * 3600 * kSecond},
        {"2026-07-01T12:00:00", DateTime::kUnixEpochTicks + 1'782'900'000LL * kSecond},  // summer time
        {"2026-02-29T10:00:00Z", std::nullopt},
        {"2026-12-23T24:00:00Z", std::nullopt},
        {"2026-12-23T10:00:00+1", std::nullopt},
        {"23.12.2026", std::nullopt},
        {"", std::nullopt},
        {"2026-12-23T10:00:00Zjunk", std::nullopt},
        // The years 1 to 9999, in UTC and in local time alike.
        {"9999-12-31T23:59:59Z", std::nullopt},  // 10000-01-01 00:59:59 in Berlin
        {"9999-12-31T22:59:59Z", DateTime::kMaxTicks - 3600 * kSecond - 9'999'999},
        {"9999-12-31T23:59:59", DateTime::kMaxTicks - 3600 * kSecond - 9'999'999},
        {"9999-12-31T23:59:59-01:00", std::nullopt},
        {"0001-01-01T00:30:00+01:00", std::nullopt},
        {"0001-01-01T01:00:00+01:00", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Clock::ParseMoment(c.text, error), c.utc) << c.text;
        if (!c.utc) {
            EXPECT_NE(error.find("is not a moment"), std::string::npos) << c.text;
        }
    }
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Near the end of the year 9999 in a zone ahead of UTC: the clock never shows a moment past it, whether it
// runs with the frames or is moved.
TEST(ClockTest, TheClockKeepsToTheYears1To9999) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const int64_t lastLocal = DateTime::kMaxTicks - 3600 * kSecond;  // 9999-12-31 23:59:59.9999999 CET
    Engine::Options o;
    o.clockStart = lastLocal - 10'000'000 - 9'999'999;  // two seconds before the end, less a tick
    Engine engine(o);
    for (int i = 0; i < 600; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(engine.clock.UtcTicks(), lastLocal) << engine.clock.Now().ToString();
    EXPECT_EQ(engine.clock.Now().ToString(), "9999-12-31 23:59:59 +01:00");
    EXPECT_FALSE(engine.clock.Advance(1));
    EXPECT_FALSE(engine.clock.Advance(1e300));
    EXPECT_FALSE(engine.clock.Advance(std::nan("")));
    EXPECT_EQ(engine.clock.UtcTicks(), lastLocal) << "a refused move leaves the clock where it was";
    // Moving back starts from the moment shown, not from where the frames would have taken it.
    EXPECT_TRUE(engine.clock.Advance(-1));
    EXPECT_EQ(engine.clock.UtcTicks(), lastLocal - kSecond);
    EXPECT_FALSE(engine.clock.Advance(-4e11)) << "back past the year 1";
    EXPECT_EQ(engine.clock.UtcTicks(), lastLocal - kSecond);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace rc

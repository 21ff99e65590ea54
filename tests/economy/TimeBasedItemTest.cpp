/*
 * Checks rewards that become available again one hour after a claim, and the stored number that
 * carries the time of a claim from one start to the next. An item reads its stored claim in its
 * first frame, then measures the elapsed time against the engine clock in each frame, driving the
 * fill, the timer and the effect. A claim pays through the rewarded video controller, stores the
 * moment and starts the hour again. The tests therefore prepare the store, the clock and the time
 * zone before the first step. The code tests at the end cover time zones, daylight saving and the
 * limits of the calendar.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "EconomyFixture.h"
#include "economy/DateTimeCode.h"
#include "economy/RewardedVideoController.h"
#include "economy/TimeBasedItem.h"

namespace rc {
namespace {

constexpr int64_t kSecond = DateTime::kTicksPerSecond;

// Runs the test in a given time zone and puts the machine's back afterwards.
class ZoneGuard {
public:
    // The old value is copied, because the pointer from getenv may no longer be valid after
    // setenv. tzset makes the C library take up the new zone at once.
    explicit ZoneGuard(const char* zone) {
        if (const char* tz = std::getenv("TZ")) old_ = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, in which case the destructor removes the variable instead
    // of restoring a text.
    std::optional<std::string> old_;
};

class TimeBasedItemTest : public testing::EconomyFixture {
protected:
    // Both dialogs start hidden, so a test that finds one active knows that a call opened it.
    RewardedVideoController& MakeController() {
        SceneObject& root = engine->CreateObject("Videos");
        return root.AddComponent<RewardedVideoController>([&](RewardedVideoController& c) {
            c.currencyLabel = &MakeLabel("Balance", &root);
            c.rewardDialogUI = &MakeHidden("RewardDialog");
            c.simpleLockDialogUI = &MakeHidden("SimpleLockDialog");
            c.successSound = Clip("success");
            c.denySound = Clip("deny");
        });
    }

    // The indicator, effect and timer are children of the item's object, so destroying that object
    // takes them along and an item with the same index can be made afresh.
    TimeBasedItem& MakeItem(int32_t index, bool available = false) {
        SceneObject& o = engine->CreateObject("Reward" + std::to_string(index));
        return o.AddComponent<TimeBasedItem>([&](TimeBasedItem& t) {
            t.itemIndex = index;
            t.available = available;
            t.timeIndicator = &engine->CreateObject("Indicator", &o.transform()).AddComponent<FilledSprite>();
            t.availableEffect = &engine->CreateObject("Effect", &o.transform());
            t.timerLabel = &MakeLabel("Timer", &o);
        });
    }

    // Goes through the same key and text form that a claim uses, so the start-up check reads it
    // like a real one.
    void StoreClaim(int32_t index, int64_t utcTicks) {
        Prefs().SetString(TimeBasedItem::Key(index), DateTimeCode::Text(DateTime::FromUtc(utcTicks)));
    }
    // Empty when the text is not a whole number or the number stands for no valid moment.
    std::optional<DateTime> StoredClaim(int32_t index) {
        int64_t code = 0;
        if (!DateTimeCode::ParseWholeNumber(Prefs().GetString(TimeBasedItem::Key(index)), code)) return {};
        return DateTimeCode::Decode(code);
    }
    static bool EffectShows(const TimeBasedItem& t) { return t.availableEffect->activeSelf(); }
    static bool TimerShows(const TimeBasedItem& t) { return t.timerLabel->sceneObject().activeSelf(); }
};

TEST_F(TimeBasedItemTest, OnAFreshInstallTheRewardComesAfterOneCoolDownOfPlay) {
    MakeController();
    TimeBasedItem& first = MakeItem(0);
    Step();  // the start-up frame: the count starts here
    EXPECT_EQ(first.timerLabel->text, "60:00");
    Step();
    EXPECT_FALSE(first.available);
    EXPECT_FALSE(EffectShows(first));
    EXPECT_TRUE(TimerShows(first));
    // One short frame has passed, and the remaining time is rounded down to whole seconds.
    EXPECT_EQ(first.timerLabel->text, "59:59");
    Step(1800 * 4, 0.25);
    EXPECT_FALSE(first.available);
    EXPECT_NEAR(first.timeIndicator->fill(), 0.5f, 1e-3f);
    EXPECT_FALSE(Prefs().HasKey("timebaseditem_0")) << "nothing is stored before the first claim";

    // Leaving the scene halfway starts the count again.
    engine->DestroyImmediate(first.sceneObject());
    TimeBasedItem& again = MakeItem(0);
    // The first of these 7200 frames is the start-up frame and does not count. After both runs
    // 14399 quarter seconds have passed, 3599.75 s, so one more frame completes the hour.
    Step(1800 * 4, 0.25);
    EXPECT_FALSE(again.available);
    Step(1800 * 4, 0.25);
    EXPECT_FALSE(again.available) << "a frame short of the hour since its start-up";
    Step(1, 0.25);
    EXPECT_TRUE(again.available);
    EXPECT_TRUE(EffectShows(again));
    EXPECT_FALSE(TimerShows(again));
}

TEST_F(TimeBasedItemTest, TheStartUpCheckMeasuresFromTheStoredClaim) {
    // The limit is inclusive: exactly 3600 s makes the reward available. At 3599 s less than a
    // second remains after the frame, shown as "0:00". With the claim 600 s in the future 4200 s
    // remain, "69:59" after one frame, and the fill stays at 0 instead of going negative.
    const struct {
        const char* what;
        int64_t claimedBefore;  // ticks before start-up
        bool available;
        float fillAfterAFrame;
        const char* timer;  // after a frame; "" when hidden
    } cases[] = {
        {"exactly one period before", 3600 * kSecond, true, 1, ""},
        {"a second less", 3599 * kSecond, false, 3599.0f / 3600, "0:00"},
        {"the clock set back before the claim", -600 * kSecond, false, 0, "69:59"},
    };
    MakeController();
    // Each case has its own index, and so its own key, because the items of earlier cases stay in
    // the scene.
    int32_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreClaim(index, engine->clock.UtcTicks() - c.claimedBefore);
        TimeBasedItem& item = MakeItem(index);
        Step();  // Start, then the first cool-down step
        EXPECT_EQ(item.available, c.available);
        EXPECT_EQ(EffectShows(item), c.available);
        EXPECT_NEAR(item.timeIndicator->fill(), c.fillAfterAFrame, 1e-3f);
        if (!c.available) {
            EXPECT_TRUE(TimerShows(item));
            EXPECT_EQ(item.timerLabel->text, c.timer);
        }
        ++index;
    }
}

TEST_F(TimeBasedItemTest, AClaimStartsTheCoolDownAndIsStored) {
    RewardedVideoController& videos = MakeController();
    TimeBasedItem& item = MakeItem(2, true);
    Step();
    ASSERT_TRUE(item.available);
    const int64_t claimedAt = engine->clock.UtcTicks();
    item.OnVideoShown();
    EXPECT_EQ(videos.currency, 300);
    EXPECT_EQ(Prefs().GetInt("shopcurrency"), 300);
    EXPECT_EQ(videos.currencyLabel->text, "300");
    const std::string stored = Prefs().GetString("timebaseditem_2");
    // The code of a local time has its top bit set, so it is a negative number.
    EXPECT_EQ(stored.front(), '-');
    ASSERT_TRUE(StoredClaim(2));
    EXPECT_EQ(StoredClaim(2)->utcTicks, claimedAt);

    Step();
    EXPECT_EQ(item.timerLabel->text, "59:59");
    EXPECT_LT(item.timeIndicator->fill(), 0.001f);
    EXPECT_FALSE(EffectShows(item));
    EXPECT_TRUE(TimerShows(item));

    // While it cools down the button only denies.
    item.ShowUserDialog();
    EXPECT_EQ(Played("deny"), 1);
    EXPECT_FALSE(videos.rewardDialogUI->activeSelf());
    EXPECT_EQ(videos.currentTimeBasedItem.Get(), nullptr);

    // The clock moved on an hour (as the runtime's script or the autoplay does it).
    engine->clock.Advance(3600);
    // A single frame is enough, because elapsed time is read from the clock and not summed from
    // frame lengths.
    Step();
    EXPECT_TRUE(item.available);
    EXPECT_TRUE(EffectShows(item));
}

TEST_F(TimeBasedItemTest, AStoredTimeThatIsNotAWholeNumberMakesTheRewardAvailable) {
    MakeController();
    // The whole text must be a number, without leading blanks, a second sign or trailing letters.
    // The row of nines overflows 64 bits. The last value fits them, so it is refused as a moment
    // and not as a number.
    const char* bad[] = {"abc", "12x", "", "1.5", " 1", "+-1", "99999999999999999999", "3155378976000000000"};
    int32_t index = 0;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        log.Clear();
        Prefs().SetString(TimeBasedItem::Key(index), text);
        TimeBasedItem& item = MakeItem(index);
        item.availableEffect->SetActive(true);  // as the scene left it; the failed check leaves it so
        item.timerLabel->sceneObject().SetActive(true);
        engine->Step(kStep);  // Start runs the start-up check, Update the first cool-down step
        // The items of earlier rounds are still updated in this frame, so a count of one also
        // shows that they do not report their bad text again.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Mentions(LogLevel::Error, "timebaseditem_" + std::to_string(index)));
        EXPECT_TRUE(item.available);
        EXPECT_TRUE(EffectShows(item));
        EXPECT_FALSE(TimerShows(item));
        EXPECT_EQ(Prefs().GetString(TimeBasedItem::Key(index)), text) << "the stored text is kept";
        ++index;
    }
}

TEST_F(TimeBasedItemTest, WithoutAControllerTheItemRunsAndAClaimStillStoresItsTime) {
    TimeBasedItem& item = MakeItem(4, true);
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RewardedVideoController not found!"));
    item.ShowUserDialog();  // nothing to open
    item.OnVideoShown();
    // No controller means no payment, yet the cool-down still begins.
    EXPECT_FALSE(Prefs().HasKey("shopcurrency"));
    EXPECT_TRUE(StoredClaim(4));
    EXPECT_FALSE(item.available);
}

TEST_F(TimeBasedItemTest, AdvertsPayOnlyTheClaimTheyWereAskedFor) {
    MakeAds();
    RewardedVideoController& videos = MakeController();
    TimeBasedItem& gift = MakeItem(0, true);
    TimeBasedItem& bonus = MakeItem(1, true);
    StepUntilRewardedReady();

    // Asked twice, and then for another reward: one advert pays one claim, the last one asked for.
    gift.ShowUserDialog();
    gift.ShowUserDialog();
    bonus.ShowUserDialog();
    EXPECT_TRUE(videos.rewardDialogUI->activeSelf());
    videos.RewardDialogYes();
    // An advert lasts 5 s and rewards at 3 s, so 6 s cover all of it.
    StepSeconds(6);
    EXPECT_EQ(videos.currency, 300);
    EXPECT_FALSE(bonus.available);
    EXPECT_TRUE(gift.available);
    EXPECT_FALSE(Prefs().HasKey("timebaseditem_0"));
    EXPECT_TRUE(Prefs().HasKey("timebaseditem_1"));
    EXPECT_FALSE(videos.rewardDialogUI->activeSelf());
    EXPECT_EQ(Played("success"), 1);
    // Three requests were made and two of them were replaced, which matches the two denials.
    EXPECT_EQ(Played("deny"), 2);
    // No handler may stay behind, or a later advert would pay this claim again.
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.empty());

    // A pending claim is dropped when the player watches an advert for a lock instead.
    StepUntilRewardedReady();
    gift.ShowUserDialog();
    videos.SimpleLockDialogYes();
    StepSeconds(6);
    // The balance is still the 300 of the bonus claim, and the gift stays claimable because its
    // request did not survive.
    EXPECT_EQ(videos.currency, 300);
    EXPECT_TRUE(gift.available);
}

TEST(DateTimeCodeTest, TheCodeKeepsTheMomentAcrossADaylightSavingChange) {
    ZoneGuard berlin("Europe/Berlin");
    // 2026-03-01 12:00 UTC: the form other programs read, pinned.
    const int64_t noon = DateTime::kUnixEpochTicks + 1'772'366'400LL * kSecond;
    // The code is the UTC tick count with the top bit set: 639079632000000000 - 2^63 gives this
    // number. The zone offset is not in it.
    EXPECT_EQ(DateTimeCode::Encode(DateTime::FromUtc(noon)), -8584292404854775808LL);

    // Berlin moves its clocks from 02:00 CET to 03:00 CEST on 2026-03-29 (01:00 UTC).
    const int64_t before = DateTime::kUnixEpochTicks + 1'774'744'200LL * kSecond;  // 00:30 UTC, 01:30 CET
    const int64_t after = before + 3600 * kSecond;                                 // 03:30 CEST
    // Besides both sides of the change, this takes the first tick and a moment two hours before
    // the last one, which leaves room for either of Berlin's modern offsets.
    for (const int64_t utc : {before, after, noon, int64_t{0}, DateTime::kMaxTicks - 7200 * kSecond}) {
        SCOPED_TRACE(utc);
        const DateTime local = DateTime::FromUtc(utc);
        const int64_t code = DateTimeCode::Encode(local);
        EXPECT_LT(code, 0);
        const std::optional<DateTime> back = DateTimeCode::Decode(code);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->utcTicks, utc);
        // As the code holds no offset, decoding has to find it again from the zone's rules for
        // that moment.
        EXPECT_EQ(back->offsetSeconds, local.offsetSeconds);
    }
    EXPECT_EQ(DateTime::FromUtc(before).offsetSeconds, 3600);
    EXPECT_EQ(DateTime::FromUtc(after).offsetSeconds, 7200);
    EXPECT_EQ(DateTime::FromUtc(after).SecondsSince(DateTime::FromUtc(before)), 3600)
        << "one real hour, though the wall clock moved two";

    // A moment just before 0001-01-01 UTC wraps into the top of the tick bits and comes back.
    const int64_t early = -1800 * kSecond;
    // The local time is valid, 00:30 on the first day, although its UTC ticks are negative: -1800
    // s + 3600 s = 1800 s.
    const int64_t wrapped = DateTimeCode::Encode(DateTime{early, 3600});
    // The mask removes the flag bits, leaving the ticks raised by the ceiling to make them
    // positive.
    EXPECT_EQ(static_cast<uint64_t>(wrapped) & DateTimeCode::kTicksMask,
              static_cast<uint64_t>(DateTimeCode::kTicksCeiling + early));

    // UTC codes and codes without a zone are read too.
    EXPECT_EQ(DateTimeCode::Decode(static_cast<int64_t>(DateTimeCode::kUtcMask | static_cast<uint64_t>(noon)))
                  ->utcTicks,
              noon);
    // A code without flags is taken as local wall time, so the hour of offset is subtracted.
    EXPECT_EQ(DateTimeCode::Decode(noon + 3600 * kSecond)->utcTicks, noon) << "12:00 UTC is 13:00 in Berlin";
    EXPECT_FALSE(DateTimeCode::Decode(DateTime::kMaxTicks + 1));
}

// The clock runs into the last second of the year 9999 (local time, an hour ahead of UTC) and a reward is
// claimed there: the stored code is one the next start-up check reads.
TEST_F(TimeBasedItemTest, AClaimAtTheEndOfTheYear9999IsReadBackAtTheNextStart) {
    ZoneGuard berlin("Europe/Berlin");
    // The guard must come first, so that local times are worked out with Berlin's offset.
    engine->clock.Start(DateTime::kMaxTicks - 3600 * kSecond - 2 * kSecond);  // 23:59:58 CET
    MakeController();
    TimeBasedItem& item = MakeItem(5, true);
    // Five seconds are more than the two left in the year, yet the claim below must still carry a
    // time within it.
    Step(5 * 60);
    item.OnVideoShown();
    ASSERT_TRUE(StoredClaim(5)) << Prefs().GetString("timebaseditem_5");
    EXPECT_EQ(StoredClaim(5)->ToString(), "9999-12-31 23:59:59 +01:00");
    log.Clear();
    TimeBasedItem& next = MakeItem(5);
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(next.oldDate.utcTicks, StoredClaim(5)->utcTicks);
    EXPECT_FALSE(next.available) << "the claim was a moment ago";
}

TEST_F(TimeBasedItemTest, ACoolDownAcrossADaylightSavingChangeLastsOneRealHour) {
    ZoneGuard berlin("Europe/Berlin");
    engine->clock.Start(DateTime::kUnixEpochTicks + 1'774'744'200LL * kSecond);  // 01:30 CET
    MakeController();
    TimeBasedItem& item = MakeItem(0, true);
    Step();
    item.OnVideoShown();
    // By the wall clock the hour would be over far too early: after 30 real minutes it jumps from
    // 02:00 to 03:00, which is 90 minutes past 01:30. At 3599 real seconds the reward must still
    // be locked, and the next four quarter-second frames complete 3600.
    Step(3599 * 4, 0.25);
    EXPECT_FALSE(item.available) << engine->clock.Now().ToString();
    Step(4, 0.25);
    EXPECT_TRUE(item.available) << engine->clock.Now().ToString();
}

}  // namespace
}  // namespace rc

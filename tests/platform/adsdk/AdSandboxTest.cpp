/*
 * Drives the ad SDK sandbox on simulated time and compares the events it raises, with their times,
 * against expected text. Ready installs a sandbox on the fixture's engine, gives it a key,
 * initialises it and steps eight frames, so a test's first action falls at 1.000. Seconds then
 * advances the clock, and EventTrace records the events it listens to as lines that Take hands
 * over. Loads and shows report nothing from inside the call: their events come out in a later
 * step. The interactive fixture switches to adverts that stay until CloseAdvert or a press closes
 * them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/adsdk/AdSandbox.h"
#include "support/EngineFixture.h"
#include "support/SteadyAdProfile.h"

namespace rc {
namespace {

const std::string kKey(AdSandbox::kSdkKeyLength, 'k');
const std::string kUnit = "0123456789abcdef";
const std::string kOtherUnit = "fedcba9876543210";
constexpr double kFrame = 0.125;  // exact in binary, so event times read as round numbers

AdSandboxProfile Steady() {
    return testing::SteadyAdProfile();
}

std::string At(double t) {
    char text[32];
    // Three decimals hold every multiple of kFrame exactly, so the text carries no rounding.
    std::snprintf(text, sizeof text, "@%.3f", t);
    return text;
}

// Writes every event of a sandbox as "Name[ detail]@time".
struct EventTrace {
    std::vector<std::string> lines;

    void Attach(AdSandbox& s) {
        // The handler outlives this helper's call, so it copies name; the trace and the sandbox
        // are held by address and must stay where they are while events can arrive.
        auto ad = [&](AdSandbox::AdEvent& e, std::string name) {
            e += AdSandbox::AdEvent::Handler::FromFunction(
                [this, &s, name](const std::string&, const AdInfo&) { lines.push_back(name + At(s.now())); });
        };
        auto failed = [&](AdSandbox::LoadFailedEvent& e, std::string name) {
            e += AdSandbox::LoadFailedEvent::Handler::FromFunction(
                [this, &s, name](const std::string&, const AdError& error) {
                    lines.push_back(name + " " + error.CodeName() + At(s.now()));
                });
        };
        auto display = [&](AdSandbox::DisplayFailedEvent& e, std::string name) {
            e += AdSandbox::DisplayFailedEvent::Handler::FromFunction(
                [this, &s, name](const std::string&, const AdError& error, const AdInfo&) {
                    lines.push_back(name + " " + error.CodeName() + At(s.now()));
                });
        };
        s.OnSdkInitializedEvent += AdSandbox::InitializedEvent::Handler::FromFunction(
            [this, &s](const SdkConfiguration&) { lines.push_back("Initialized" + At(s.now())); });
        ad(s.OnBannerAdLoadedEvent, "BannerLoaded");
        failed(s.OnBannerAdLoadFailedEvent, "BannerLoadFailed");
        ad(s.OnInterstitialLoadedEvent, "InterLoaded");
        failed(s.OnInterstitialLoadFailedEvent, "InterLoadFailed");
        display(s.OnInterstitialAdFailedToDisplayEvent, "InterDisplayFailed");
        // No handler here listens for an interstitial's display, so a successful one leaves just
        // InterHidden in the trace.
        ad(s.OnInterstitialHiddenEvent, "InterHidden");
        ad(s.OnRewardedAdLoadedEvent, "RewardedLoaded");
        failed(s.OnRewardedAdLoadFailedEvent, "RewardedLoadFailed");
        display(s.OnRewardedAdFailedToDisplayEvent, "RewardedDisplayFailed");
        ad(s.OnRewardedAdDisplayedEvent, "RewardedDisplayed");
        ad(s.OnRewardedAdClickedEvent, "RewardedClicked");
        s.OnRewardedAdReceivedRewardEvent += AdSandbox::RewardEvent::Handler::FromFunction(
            [this, &s](const std::string&, const AdReward&, const AdInfo&) {
                lines.push_back("Reward" + At(s.now()));
            });
        ad(s.OnRewardedAdHiddenEvent, "RewardedHidden");
    }
    // Empties the trace as it returns it, so the next comparison sees newer events alone.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

class AdSandboxTest : public testing::EngineFixture {
protected:
    AdSandbox& Install(AdSandboxProfile profile = Steady()) {
        AdSandbox& s = AdSandbox::Configure(*engine, profile);
        // Attached before InitializeSdk is called, so the trace catches Initialized, and ahead of
        // the handlers a test adds itself.
        trace.Attach(s);
        return s;
    }
    // Installs the sandbox and waits for its initialised event.
    AdSandbox& Ready(AdSandboxProfile profile = Steady()) {
        AdSandbox& s = Install(std::move(profile));
        s.SetSdkKey(kKey);
        s.InitializeSdk();
        // Eight frames make 1.000 s, twice what the steady profile needs to initialise. The
        // Initialized line is then dropped, so traces begin with the test's own requests.
        Step(8, kFrame);
        EXPECT_TRUE(s.IsInitialized());
        trace.Take();
        return s;
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame: 2.875 s becomes 23 frames and
    // 3.5 s becomes 28.
    void Seconds(double s) { Step(static_cast<int>(s / kFrame + 0.5), kFrame); }

    EventTrace trace;
};

TEST_F(AdSandboxTest, NamedProfilesParse) {
    struct Case {
        const char* name;
        double fillRate;
        double watchRate;
    };
    const Case cases[] = {{"always", 1, 1}, {"never", 0, 0.85}, {"close-early", 1, 0}};
    for (const Case& c : cases) {
        AdSandboxProfile p;
        ASSERT_TRUE(AdSandbox::ParseProfile(c.name, p)) << c.name;
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.fillRate, c.fillRate) << c.name;
        EXPECT_EQ(p.watchRate, c.watchRate) << c.name;
    }
    for (std::string_view name : AdSandbox::ProfileNames()) {
        AdSandboxProfile p;
        EXPECT_TRUE(AdSandbox::ParseProfile(name, p)) << name;
        EXPECT_EQ(p.name, name);
    }
    AdSandboxProfile flaky;
    ASSERT_TRUE(AdSandbox::ParseProfile("flaky", flaky));
    EXPECT_GT(flaky.fillRate, 0);
    EXPECT_LT(flaky.fillRate, 1);
    EXPECT_GT(flaky.displayFailureRate, 0);
    EXPECT_GT(flaky.failureCodes.size(), 1u);

    // A rejected name must leave the output alone: the profile keeps the name it had before both
    // calls.
    AdSandboxProfile untouched = Steady();
    EXPECT_FALSE(AdSandbox::ParseProfile("sometimes", untouched));
    EXPECT_FALSE(AdSandbox::ParseProfile("", untouched));
    EXPECT_EQ(untouched.name, "steady");
}

TEST_F(AdSandboxTest, InitialisesOnceAfterItsDelayAndAnswersALaterCall) {
    AdSandbox& s = Install();
    s.SetSdkKey(kKey);
    s.InitializeSdk();
    s.InitializeSdk();  // while initialising: the one event answers both
    // Three frames end at 0.375, one short of the 0.500 at which the event is due.
    Step(3, kFrame);
    EXPECT_FALSE(s.IsInitialized());
    EXPECT_TRUE(trace.lines.empty());
    Step(1, kFrame);
    EXPECT_TRUE(s.IsInitialized());
    // Twenty idle frames, up to 3.000, would show a second Initialized for the doubled call.
    Step(20, kFrame);
    EXPECT_EQ(trace.Take(), (Lines{"Initialized@0.500"}));

    s.InitializeSdk();  // the next scene's adapter asks again
    // An initialised sandbox does not raise the event inside the call; it comes with the next
    // frame, at 3.000 + 0.125.
    EXPECT_TRUE(trace.lines.empty());
    Step(1, kFrame);
    EXPECT_EQ(trace.Take(), (Lines{"Initialized@3.125"}));
}

TEST_F(AdSandboxTest, AMalformedKeyKeepsItUninitialisedWithoutShowingTheKey) {
    const std::string keys[] = {"", std::string(85, 'k'), std::string(85, 'k') + "-"};
    for (const std::string& key : keys) {
        // A fresh engine for each key, with the log emptied, keeps the counts below to this key's
        // messages.
        TearDown();
        SetUp();
        log.Clear();
        AdSandbox& s = Install();
        s.SetSdkKey(key);
        s.InitializeSdk();
        Step(40, kFrame);
        EXPECT_FALSE(s.IsInitialized());
        // No key at all is a build without ad configuration (a warning); a wrong one is an error.
        EXPECT_EQ(log.Count(LogLevel::Error), key.empty() ? 0 : 1);
        EXPECT_EQ(log.Mentions(LogLevel::Warning, "AdSandbox: no SDK key is configured"), key.empty());
        for (const LogLine& line : log.Lines()) {
            // Twenty leading characters suffice to catch a partly printed key. The guard is needed
            // because searching for an empty string succeeds at position 0 in any text.
            if (!key.empty()) {
                EXPECT_EQ(line.text.find(key.substr(0, 20)), std::string::npos);
            }
        }

        s.LoadInterstitial(kUnit);  // refused before initialisation
        Step(40, kFrame);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "AdSandbox: LoadInterstitial before the SDK is initialised is ignored"));
        // The ignored load raises nothing, not even a load failure.
        EXPECT_TRUE(trace.Take().empty());
    }
}

// Records, from Update, the first frame in which the interstitial reads ready.
struct ReadyWatcher : Component {
    // Stays -1 until the first ready frame and then keeps that frame.
    long long readyFrame = -1;
    void Update() override {
        if (readyFrame < 0 && engine().GetSystem<AdSandbox>()->IsInterstitialReady(kUnit))
            readyFrame = time().frameCount;
    }
};

TEST_F(AdSandboxTest, EventsArriveAtTheStartOfAFrameOnUnscaledTime) {
    engine->time.timeScale = 0;  // a frozen game still gets its adverts
    AdSandbox& s = Ready();
    ReadyWatcher& watcher = engine->CreateObject("watcher").AddComponent<ReadyWatcher>();
    long long eventFrame = -1;
    s.OnInterstitialLoadedEvent += AdSandbox::AdEvent::Handler::FromFunction(
        [&](const std::string&, const AdInfo&) { eventFrame = engine->time.frameCount; });

    s.LoadInterstitial(kUnit);
    s.LoadInterstitial(kUnit);  // already loading: ignored
    EXPECT_FALSE(s.IsInterstitialReady(kUnit));
    Seconds(1);
    // Loading takes 1 s: asked for at 1.000, the advert arrives in the eighth and last frame
    // stepped, which is why frameCount still names the event's frame. Had it become ready only
    // after that frame's Update, the watcher would still hold -1.
    EXPECT_EQ(trace.Take(), (Lines{"InterLoaded@2.000"}));
    EXPECT_EQ(eventFrame, engine->time.frameCount);
    EXPECT_EQ(watcher.readyFrame, eventFrame);  // the handler ran before that frame's Update
    // Scaled time has stood at 0 while the sandbox's clock reached 2.000.
    EXPECT_EQ(engine->time.time, 0);
}

TEST_F(AdSandboxTest, RewardedAdvertsPlayOutAsScripted) {
    struct Case {
        const char* what;
        // Scripted outcomes for the one show in each row: whether the advert displays, and whether
        // it is watched long enough. A failed display needs no view.
        std::deque<bool> displays;
        std::deque<bool> views;
        Lines events;
    };
    const Case cases[] = {
        {"watched", {true}, {true}, {"RewardedDisplayed@2.125", "Reward@5.000", "RewardedHidden@7.000"}},
        {"closed early", {true}, {false}, {"RewardedDisplayed@2.125", "RewardedHidden@3.000"}},
        {"display failure", {false}, {}, {"RewardedDisplayFailed AdDisplayFailed@2.125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Event times are absolute, so each case needs a clock that starts again at 0.
        TearDown();
        SetUp();
        trace.lines.clear();
        AdSandboxProfile p = Steady();
        p.rewardedScript.displays = c.displays;
        p.rewardedScript.views = c.views;
        AdSandbox& s = Ready(p);
        s.LoadRewardedAd(kUnit);
        Seconds(1);
        ASSERT_TRUE(s.IsRewardedAdReady(kUnit));
        trace.Take();
        // The show falls at 2.000. A watched advert pays its reward 3 s later and hides 5 s later,
        // at 5.000 and 7.000; one closed early hides after 1 s.
        s.ShowRewardedAd(kUnit);
        // Showing uses up the loaded advert at once, and nothing loads another by itself.
        EXPECT_FALSE(s.IsRewardedAdReady(kUnit));
        Seconds(10);
        EXPECT_EQ(trace.Take(), c.events);
        EXPECT_FALSE(s.IsRewardedAdReady(kUnit));
        EXPECT_FALSE(s.IsFullscreenAdShowing());
    }
}

TEST_F(AdSandboxTest, ShowingWhatCannotGoOnScreenFailsToDisplay) {
    AdSandbox& s = Ready();
    // A refused show is reported through the event a frame later, here at 1.000 + 0.125, and not
    // by the call itself.
    s.ShowInterstitial(kUnit);  // nothing loaded
    s.LoadInterstitial(kUnit);
    s.LoadRewardedAd(kOtherUnit);
    Seconds(1);
    s.ShowRewardedAd(kOtherUnit);
    s.ShowInterstitial(kUnit);  // the rewarded advert is on screen
    // One frame is enough for both the rewarded advert's display and the interstitial's refusal,
    // which were asked for at 2.000.
    Seconds(0.125);
    EXPECT_EQ(trace.Take(), (Lines{"InterDisplayFailed FullscreenAdNotReady@1.125", "InterLoaded@2.000",
                                   "RewardedLoaded@2.000", "RewardedDisplayed@2.125",
                                   "InterDisplayFailed FullscreenAdAlreadyShowing@2.125"}));
    EXPECT_TRUE(s.IsInterstitialReady(kUnit));  // not used up by the refused show
}

TEST_F(AdSandboxTest, LoadFailuresCarryTheirCodes) {
    AdSandboxProfile p = Steady();
    // One entry is taken per load, in order, and nullopt lets the load succeed. The code -7 has no
    // name, so CodeName falls back to the number.
    p.interstitialScript.loads = {AdError::kNoFill, AdError::kNoNetwork, -7, std::nullopt};
    AdSandbox& s = Ready(p);
    for (int i = 0; i < 4; ++i) {
        s.LoadInterstitial(kUnit);
        Seconds(1);
    }
    EXPECT_EQ(trace.Take(), (Lines{"InterLoadFailed NoFill@2.000", "InterLoadFailed NoNetwork@3.000",
                                   "InterLoadFailed -7@4.000", "InterLoaded@5.000"}));

    struct Name {
        int code;
        const char* name;
    };
    const Name names[] = {{204, "NoFill"},
                          {-1000, "NetworkError"},
                          {-1001, "NetworkTimeout"},
                          {-1009, "NoNetwork"},
                          {-23, "FullscreenAdAlreadyShowing"},
                          {-24, "FullscreenAdNotReady"},
                          {-4205, "AdDisplayFailed"},
                          {-5001, "InternalError"},
                          {0, "0"},
                          {-7, "-7"}};
    for (const Name& n : names) EXPECT_EQ((AdError{n.code, ""}.CodeName()), n.name);
}

TEST_F(AdSandboxTest, AMalformedAdUnitIdFailsItsLoadsWithOneMaskedWarning) {
    AdSandbox& s = Ready();
    const std::string bad = "0123456789ABCDEF";  // upper case
    s.LoadInterstitial(bad);
    Seconds(1);
    // Each load fails with an event of its own, while the warning is written once for the id.
    s.LoadInterstitial(bad);
    Seconds(1);
    EXPECT_EQ(trace.Take(),
              (Lines{"InterLoadFailed InternalError@2.000", "InterLoadFailed InternalError@3.000"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "AdSandbox: ad unit id \"****CDEF\" is not well formed (expected 16 lowercase "
                             "hexadecimal digits); its loads fail"));
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(bad), std::string::npos);
}

TEST_F(AdSandboxTest, BannersLoadByThemselvesAndRefresh) {
    AdSandboxProfile p = Steady();
    p.bannerRefresh = 30;
    p.bannerScript.loads = {std::nullopt, AdError::kNetworkTimeout, std::nullopt};
    AdSandbox& s = Ready(p);
    s.CreateBanner(kUnit, AdSandbox::BannerPosition::BottomCenter);
    s.SetBannerBackgroundColor(kUnit, Color::Clear());
    EXPECT_EQ(s.BannerPositionOf(kUnit), AdSandbox::BannerPosition::BottomCenter);
    EXPECT_EQ(s.BannerBackgroundColor(kUnit), Color::Clear());
    EXPECT_FALSE(s.IsBannerShowing(kUnit));  // created hidden
    // A banner cycle is 30 s of waiting and 1 s of loading, counted from the previous outcome,
    // good or bad: 2 + 30 + 1 = 33 and 33 + 30 + 1 = 64. Stepping 63 s from 1.000 ends exactly on
    // the last event.
    Seconds(63);
    EXPECT_EQ(trace.Take(),
              (Lines{"BannerLoaded@2.000", "BannerLoadFailed NetworkTimeout@33.000", "BannerLoaded@64.000"}));
    s.ShowBanner(kUnit);
    EXPECT_TRUE(s.IsBannerShowing(kUnit));
    s.HideBanner(kUnit);
    EXPECT_FALSE(s.IsBannerShowing(kUnit));
}

TEST_F(AdSandboxTest, AFailingHandlerIsLoggedAndLaterEventsStillArrive) {
    AdSandbox& s = Ready();
    // Runs after the trace's handler, which was attached first, so InterLoaded is already recorded
    // when this throws. RewardedLoaded is due in the same frame and must survive the error.
    s.OnInterstitialLoadedEvent += AdSandbox::AdEvent::Handler::FromFunction(
        [](const std::string&, const AdInfo&) { throw std::runtime_error("boom"); });
    s.LoadInterstitial(kUnit);
    s.LoadRewardedAd(kUnit);
    Seconds(1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "AdSandbox: a handler of OnInterstitialLoadedEvent failed: boom"));
    EXPECT_EQ(trace.Take(), (Lines{"InterLoaded@2.000", "RewardedLoaded@2.000"}));
    EXPECT_TRUE(s.IsInterstitialReady(kUnit));
}

// A small flaky session on an engine of its own: keeps one interstitial loading and shows it when ready.
Lines FlakySession(uint64_t seed) {
    Engine engine;
    AdSandboxProfile p;
    AdSandbox::ParseProfile("flaky", p);
    p.seed = seed;
    AdSandbox& s = AdSandbox::Configure(engine, p);
    EventTrace trace;
    trace.Attach(s);
    // The handlers form a loop that keeps the session going without outside calls: initialised,
    // failed or hidden leads to a load, and loaded leads to a show. They hold references to these
    // locals, so they are usable only until the function returns.
    auto reload = [&](const std::string&) { s.LoadInterstitial(kUnit); };
    s.OnSdkInitializedEvent +=
        AdSandbox::InitializedEvent::Handler::FromFunction([&](const SdkConfiguration&) { reload(kUnit); });
    s.OnInterstitialLoadFailedEvent += AdSandbox::LoadFailedEvent::Handler::FromFunction(
        [&](const std::string& id, const AdError&) { reload(id); });
    s.OnInterstitialAdFailedToDisplayEvent += AdSandbox::DisplayFailedEvent::Handler::FromFunction(
        [&](const std::string& id, const AdError&, const AdInfo&) { reload(id); });
    s.OnInterstitialHiddenEvent +=
        AdSandbox::AdEvent::Handler::FromFunction([&](const std::string& id, const AdInfo&) { reload(id); });
    s.OnInterstitialLoadedEvent += AdSandbox::AdEvent::Handler::FromFunction(
        [&](const std::string& id, const AdInfo&) { s.ShowInterstitial(id); });
    s.SetSdkKey(kKey);
    s.InitializeSdk();
    // 2400 frames of 0.125 s are 300 s of sandbox time.
    for (int i = 0; i < 2400; ++i) engine.Step(kFrame);
    return trace.lines;
}

TEST_F(AdSandboxTest, ASeedGivesTheSameSession) {
    engine.reset();  // one engine at a time
    const Lines first = FlakySession(7);
    // Guards against comparing two sessions that stalled after a few events.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(FlakySession(7), first);
    // Another seed must differ; otherwise the equality above would also hold for a sandbox that
    // ignored the seed.
    EXPECT_NE(FlakySession(8), first);
}

// ---- The interactive viewer ------------------------------------------------------------------------------

class InteractiveAdSandboxTest : public AdSandboxTest {
protected:
    // A ready sandbox whose adverts a person watches, with a rewarded and an interstitial advert loaded
    // (the steady profile: reward after 3 s, adverts 5 s long).
    AdSandbox& Loaded() {
        AdSandbox& s = Ready();
        s.SetInteractiveViewer(true);
        s.LoadRewardedAd(kUnit);
        s.LoadInterstitial(kOtherUnit);
        // Both adverts arrive at 2.000, so a show made right after Loaded falls on that time.
        Seconds(1);
        trace.Take();
        return s;
    }
};

TEST_F(InteractiveAdSandboxTest, AnAdvertStaysUntilClosedAndRewardsOnlyOnceItHasPlayedLongEnough) {
    struct Case {
        const char* what;
        bool rewarded;
        double closeAfter;  // seconds from the show
        Lines events;
    };
    // Shown at 2.000: displayed at the next frame, the reward due at 5.000.
    const Case cases[] = {
        {"closed after a second", true, 1, {"RewardedDisplayed@2.125", "RewardedHidden@3.125"}},
        {"closed a frame before the reward",
         true,
         2.875,
         {"RewardedDisplayed@2.125", "RewardedHidden@5.000"}},
        {"closed in the reward's frame",
         true,
         3,
         {"RewardedDisplayed@2.125", "Reward@5.000", "RewardedHidden@5.125"}},
        {"kept open long past its length",
         true,
         18,
         {"RewardedDisplayed@2.125", "Reward@5.000", "RewardedHidden@20.125"}},
        {"an interstitial kept open past its length", false, 8, {"InterHidden@10.125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        trace.lines.clear();
        AdSandbox& s = Loaded();
        if (c.rewarded)
            s.ShowRewardedAd(kUnit);
        else
            s.ShowInterstitial(kOtherUnit);
        EXPECT_TRUE(s.IsAdvertOnScreen());
        // The close is asked for at 2 + closeAfter and reported one frame later. With 2.875 that
        // is 4.875 and 5.000: the hidden event lands in the very frame the reward was due, and the
        // close wins. With 3 the reward's frame has already run, so the trace holds the reward and
        // then the close at 5.125.
        Seconds(c.closeAfter);
        EXPECT_TRUE(s.IsAdvertOnScreen());
        EXPECT_TRUE(s.CloseAdvert());
        EXPECT_FALSE(s.IsAdvertOnScreen());      // gone at once ...
        EXPECT_TRUE(s.IsFullscreenAdShowing());  // ... and reported at the start of the next frame
        // A second close finds nothing on screen, though the hidden event is still pending.
        EXPECT_FALSE(s.CloseAdvert());
        Seconds(10);
        EXPECT_EQ(trace.Take(), c.events);
        EXPECT_FALSE(s.IsFullscreenAdShowing());
        // The slot is free for the next advert.
        c.rewarded ? s.LoadRewardedAd(kUnit) : s.LoadInterstitial(kOtherUnit);
        Seconds(1);
        EXPECT_TRUE(c.rewarded ? s.IsRewardedAdReady(kUnit) : s.IsInterstitialReady(kOtherUnit));
    }
}

TEST_F(InteractiveAdSandboxTest, TheCardShowsTheAdvertAndPressesOnItCloseOrClick) {
    AdSandbox& s = Loaded();
    // The sandbox is itself the engine's screen cover, and it offers a card just while an advert
    // is on screen.
    EXPECT_EQ(engine->GetSystem<ScreenCover>(), &s);
    EXPECT_FALSE(s.CoverCard(1280, 800));
    s.ShowRewardedAd(kUnit);
    // The card is laid out for a screen size, so presses are given the same 1280 by 800 as the
    // card they aim at.
    std::optional<ScreenCover::Card> card = s.CoverCard(1280, 800);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "TEST ADVERT");
    EXPECT_EQ(card->lines,
              (std::vector<std::string>{"Rewarded advert (REWARDED) from the sandbox SDK", "Ad unit ****cdef",
                                        "3 s left", "Closing it now forfeits the reward"}));
    EXPECT_TRUE(card->closable);

    // Presses on the backdrop do nothing; the first on the face clicks the advert, later ones do not.
    s.PressCover({2, 790}, 1280, 800);
    s.PressCover(card->panel.center(), 1280, 800);
    s.PressCover(card->panel.center(), 1280, 800);
    // Steps from 2.000 to 5.500, past the reward at 5.000. The close press that follows removes
    // the card at once and is reported a frame later, at 5.625.
    Seconds(3.5);
    card = s.CoverCard(1280, 800);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->lines[2], "Reward granted");
    EXPECT_EQ(card->lines[3], "Close it to return to the game");
    s.PressCover(card->close.center(), 1280, 800);
    EXPECT_FALSE(s.CoverCard(1280, 800));
    Seconds(1);
    // The face was pressed before the display had been reported, yet the click follows the display
    // within the same frame.
    EXPECT_EQ(trace.Take(), (Lines{"RewardedDisplayed@2.125", "RewardedClicked@2.125", "Reward@5.000",
                                   "RewardedHidden@5.625"}));
}

TEST_F(AdSandboxTest, TheSandboxsViewerKeepsItsOwnTimesAndCannotBeClosedByAPress) {
    AdSandbox& s = Ready();
    s.LoadInterstitial(kUnit);
    Seconds(1);
    s.ShowInterstitial(kUnit);
    trace.Take();
    const std::optional<ScreenCover::Card> card = s.CoverCard(1280, 800);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->closable);
    EXPECT_EQ(card->lines[0], "Interstitial advert (INTER) from the sandbox SDK");
    EXPECT_EQ(card->lines[2], "5 s left");
    EXPECT_EQ(card->lines[3], "The sandbox's viewer closes it by itself");
    // With this viewer neither the close button nor CloseAdvert ends the advert; it hides by
    // itself 5 s after the show, at 7.000.
    s.PressCover(card->close.center(), 1280, 800);
    EXPECT_FALSE(s.CloseAdvert());
    Seconds(1);
    EXPECT_TRUE(s.IsAdvertOnScreen());
    Seconds(5);
    EXPECT_EQ(trace.Take(), (Lines{"InterHidden@7.000"}));
    EXPECT_FALSE(s.CoverCard(1280, 800));
}

TEST_F(AdSandboxTest, TheCardFitsLandscapeAndPortraitScreens) {
    AdSandbox& s = Ready();
    s.LoadInterstitial(kUnit);
    Seconds(1);
    s.ShowInterstitial(kUnit);
    const struct { int width, height; } screens[] = {{1280, 800}, {360, 640}, {640, 360}, {2560, 1440}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // The same advert is asked for at each size, so the layout cannot depend on the size first
        // used.
        const std::optional<ScreenCover::Card> card = s.CoverCard(screen.width, screen.height);
        ASSERT_TRUE(card);
        for (const Rect& r : {card->close, card->panel}) {
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.xMax(), screen.width);
            EXPECT_LE(r.yMax(), screen.height);
        }
        EXPECT_GE(card->close.height, 40);  // a fingertip's size
        // Either arrangement will do: the button ends before the panel's y begins, or it starts at
        // or beyond the panel's right edge.
        EXPECT_TRUE(card->close.yMax() <= card->panel.y || card->close.x >= card->panel.xMax())
            << "the close button is clear of the face";
    }
}

}  // namespace
}  // namespace rc

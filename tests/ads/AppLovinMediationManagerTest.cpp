/*
 * Drives banner, interstitial and rewarded adverts through the AdsManager facade and the
 * AppLovinMediationManager adapter, down to a scripted sandbox in place of the real SDK. A test
 * adjusts the profile, builds both components on one object, steps simulated time in fixed frames,
 * then checks the sandbox's recorded calls, the log and the facade's answers. The facade keeps
 * class-wide state, so it is reset around every test. Tests that loop over cases call TearDown and
 * SetUp themselves, and must then build again before touching the component pointers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsComponentTypes.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/services/PreferenceStore.h"
#include "support/EngineFixture.h"
#include "support/SteadyAdProfile.h"

namespace rc {
namespace {

using Callbacks = AdsManager::Callbacks;
using Times = std::vector<double>;

// One letter repeated to the length the sandbox defines for a key. The masked form shows the last
// four characters, hence ****kkkk further down.
const std::string kKey(AdSandbox::kSdkKeyLength, 'k');
// The three ids end differently, so a masked log line such as ****00b1 still tells which advert it
// is about.
const std::string kBanner = "00000000000000b1";
const std::string kInter = "00000000000000c2";
const std::string kRewarded = "00000000000000d3";
constexpr const char* kKeyVariable = "ROCKETCITY_ADS_SDK_KEY";
constexpr double kFrame = 0.125;  // exact in binary, so times compare exactly

AdSandboxProfile Steady() { return testing::SteadyAdProfile(); }

class AppLovinMediationManagerTest : public testing::EngineFixture {
protected:
    // Clears what an earlier test may have left in the class state, and the environment key, which
    // would otherwise stand in for a missing facade key. The log is cleared last, so that checks
    // see only lines written after set-up.
    void SetUp() override {
        AdsManager::ResetClassState();
        unsetenv(kKeyVariable);
        EngineFixture::SetUp();
        log.Clear();
    }
    // The base goes first, so anything its tear-down writes to the class state is wiped
    // afterwards.
    void TearDown() override {
        EngineFixture::TearDown();
        AdsManager::ResetClassState();
        unsetenv(kKeyVariable);
    }

    // The facade and the adapter on one object, as a scene has them; the adapter starts in the next frame.
    void Build(const std::function<void(AdsManager&)>& configure = {}) {
        sdk = &AdSandbox::Configure(*engine, profile);
        SceneObject& o = engine->CreateObject("Ads");
        facade = &o.AddComponent<AdsManager>([&](AdsManager& m) {
            m.useLogging = true;
            m.useRewardBasedVideo = true;
            m.SetKeys(kBanner, kInter, kRewarded, kKey);
            // Runs after the defaults above, so a test can override any of them, for example by
            // switching a format off or replacing the key.
            if (configure) configure(m);
        });
        adapter = &o.AddComponent<AppLovinMediationManager>();
    }
    // Built, initialised (at 0.625 s) and every format loaded (at 1.625 s).
    void BuildReady(const std::function<void(AdsManager&)>& configure = {}) {
        Build(configure);
        Seconds(2);
    }
    // Adding 0.5 before the cast rounds to the nearest whole step: 1.25 s gives 10 frames and 2 s
    // gives 16.
    void Seconds(double s) { Step(static_cast<int>(s / kFrame + 0.5), kFrame); }

    Times CallTimes(std::string_view operation) const {
        Times out;
        for (const AdSandbox::Call& c : sdk->Calls())
            if (c.operation == operation) out.push_back(c.at);
        return out;
    }
    std::vector<std::string> Operations() const {
        std::vector<std::string> out;
        for (const AdSandbox::Call& c : sdk->Calls()) out.push_back(c.operation);
        return out;
    }
    // Matches the whole line, not a part of it, and returns the first match. A missing line gives
    // -1, so check for that before comparing positions.
    std::ptrdiff_t LineIndex(std::string_view text) const {
        const auto& lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    // Change the scripts before Build, which hands the profile to the sandbox. SetUp does not
    // restore it, so a script set in one case of a loop stays for the next unless it is
    // overwritten.
    AdSandboxProfile profile = Steady();
    AdSandbox* sdk = nullptr;
    AdsManager* facade = nullptr;
    AppLovinMediationManager* adapter = nullptr;
};

TEST_F(AppLovinMediationManagerTest, SetUpFollowsTheFacadeSettings) {
    BuildReady();
    // ShowBanner comes last because it waits for the banner's loaded event, 1 s after the set-up
    // calls at 0.625 s, which gives the 1.625 s checked below.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"SetSdkKey", "InitializeSdk", "CreateBanner",
                                                      "SetBannerBackgroundColor", "LoadInterstitial",
                                                      "LoadRewardedAd", "ShowBanner"}));
    EXPECT_EQ(sdk->BannerPositionOf(kBanner), AdSandbox::BannerPosition::BottomCenter);
    EXPECT_EQ(sdk->BannerBackgroundColor(kBanner), Color::Clear());
    EXPECT_TRUE(sdk->IsBannerShowing(kBanner));  // shown on its loaded event, not before
    EXPECT_EQ(CallTimes("ShowBanner"), (Times{1.625}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "MAX SDK Initialized"));
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());

    // A second build in the same test needs a fresh engine and class state. With every format
    // switched off, only the key and initialisation calls should remain.
    TearDown();
    SetUp();
    BuildReady([](AdsManager& m) {
        m.useNormalBanner = false;
        m.useInterstitialBanner = false;
        m.useRewardBasedVideo = false;
    });
    EXPECT_EQ(Operations(), (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager initialized!"));
}

TEST_F(AppLovinMediationManagerTest, TheStoredNoAdvertsFlagCountsByItsPresenceAlone) {
    struct Case {
        std::optional<int> stored;
        bool advertsOn;
    };
    // A stored 0 turns adverts off just as a stored 1 does. Only the case that writes nothing
    // leaves them on.
    for (const Case c : {Case{std::nullopt, true}, Case{0, false}, Case{1, false}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        TearDown();
        SetUp();
        if (c.stored) engine->prefs().SetInt("ApplovinNoAds", *c.stored);
        int rewards = 0;
        AdsManager::OnRewardedVideoShown += Callbacks::Handler::FromFunction([&] { ++rewards; });
        BuildReady();

        // The banner is loaded whatever the flag says, because the flag stops only the showing.
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Banner ad loaded! ****00b1"));
        EXPECT_EQ(sdk->IsBannerShowing(kBanner), c.advertsOn);
        AdsManager::ShowBanner();
        EXPECT_EQ(sdk->IsBannerShowing(kBanner), c.advertsOn);
        AdsManager::ShowRewarded();  // rewarded adverts ignore the flag
        // Leaves time for the rewarded advert to play and pay out before the count is checked.
        Seconds(6);
        EXPECT_EQ(rewards, 1);
        AdsManager::ShowInterstitial(true);
        EXPECT_EQ(sdk->CountCalls("ShowInterstitial"), c.advertsOn ? 1 : 0);
    }
}

TEST_F(AppLovinMediationManagerTest, EveryLoadFailureIsRetriedThreeSecondsLater) {
    struct Case {
        const char* format;
        const char* loadOperation;
        const char* failureLine;
        const char* loadedLine;
    };
    const Case cases[] = {
        {"interstitial", "LoadInterstitial",
         "Interstitial failed to load with error code: ", "Interstitial loaded"},
        {"rewarded", "LoadRewardedAd", "Rewarded ad failed to load with error code: ", "Rewarded ad loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TearDown();
        SetUp();
        // Wrapping the name in std::string compares the text. Comparing two const char* values
        // would compare addresses.
        AdSandboxScript& script =
            std::string(c.format) == "interstitial" ? profile.interstitialScript : profile.rewardedScript;
        // One entry for each load in turn: three errors, then nullopt for a load that succeeds.
        // The code -42 has no name, so the log is expected to show the number itself.
        script.loads = {AdError::kNoFill, AdError::kNetworkError, -42, std::nullopt};
        Build();
        // Runs well past the successful load requested at 12.625 s, so a retry scheduled after a
        // success would show as a fifth time.
        Seconds(30);
        // Loaded at set-up (0.625 s); each failure arrives 1 s after its load and the retry 3 s after that.
        EXPECT_EQ(CallTimes(c.loadOperation), (Times{0.625, 4.625, 8.625, 12.625}));
        for (const char* name : {"NoFill", "NetworkError", "-42"})
            EXPECT_TRUE(log.Contains(LogLevel::Info, std::string(c.failureLine) + name)) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.loadedLine));
    }
}

TEST_F(AppLovinMediationManagerTest, ABannerLoadFailureHidesItAndSchedulesNothing) {
    profile.bannerRefresh = 30;  // the SDK's own refresh brings the next advert
    // The first load succeeds, the first refresh fails and the next one succeeds. The first advert
    // arrives at 1.625 s, so the 30 s refresh falls at 31.625 s.
    profile.bannerScript.loads = {std::nullopt, AdError::kNoFill, std::nullopt};
    BuildReady();
    EXPECT_TRUE(sdk->IsBannerShowing(kBanner));
    Seconds(31);  // the refresh at 31.625 s fails at 32.625 s
    EXPECT_FALSE(sdk->IsBannerShowing(kBanner));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Banner ad failed to load! ****00b1|NoFill"));
    EXPECT_EQ(sdk->CountCalls("CreateBanner"), 1);
    // Runs on from 33 s to 64 s, past the next refresh, whose scripted success brings the banner
    // back. The single HideBanner time then shows that only the failure hid it.
    Seconds(31);
    EXPECT_TRUE(sdk->IsBannerShowing(kBanner));
    EXPECT_EQ(CallTimes("HideBanner"), (Times{32.625}));
}

TEST_F(AppLovinMediationManagerTest, DisableAdsBeforeTheSdkIsReadyRunsBeforeTheBannerExists) {
    Build();
    // No frame has run since Build, so the adapter has not started. The request is held and
    // carried out during set-up, which the order of the log lines below confirms.
    AdsManager::DisableAds();
    Seconds(3);
    const auto removed = LineIndex("AppLovin RemoveAds!");
    ASSERT_GE(removed, 0);
    EXPECT_LT(LineIndex("AdsManager Delayed DisableAds!"), removed);
    EXPECT_LT(removed, LineIndex("MAX SDK Initialized"));  // set-up step 3, before the banner's step 5
    EXPECT_TRUE(engine->prefs().HasKey("ApplovinNoAds"));
    EXPECT_EQ(engine->prefs().GetInt("ApplovinNoAds"), 1);
    // Removing adverts does not stop the banner from being created and loaded. It is just never
    // shown.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Banner ad loaded! ****00b1"));
    EXPECT_FALSE(sdk->IsBannerShowing(kBanner));
    EXPECT_EQ(sdk->CountCalls("ShowBanner"), 0);
}

TEST_F(AppLovinMediationManagerTest, DisableAdsHidesAShowingBannerAtTheEndOfTheFrame) {
    BuildReady();
    ASSERT_TRUE(sdk->IsBannerShowing(kBanner));
    AdsManager::DisableAds();
    // The flag is stored at once but the banner is hidden only when the frame runs, so it is still
    // showing until the single step below. After that, ShowBanner has no effect.
    EXPECT_TRUE(sdk->IsBannerShowing(kBanner));
    EXPECT_TRUE(engine->prefs().HasKey("ApplovinNoAds"));
    Step(1, kFrame);
    EXPECT_FALSE(sdk->IsBannerShowing(kBanner));
    AdsManager::ShowBanner();
    EXPECT_FALSE(sdk->IsBannerShowing(kBanner));
}

TEST_F(AppLovinMediationManagerTest, RewardedAdvertsRaiseTheFacadeListsByHowTheyEnd) {
    // Each case scripts one showing. A false in displays makes the advert fail to appear, and a
    // false in views closes it before the reward. The number of ends is 2 for a watched advert,
    // because OnRewardedVideoShown_Lock is raised for the reward and again for the closing, 1 when
    // it is closed early and 0 when it never appears.
    struct Case {
        const char* what;
        std::deque<bool> displays;
        std::deque<bool> views;
        int rewards;
        int ends;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"watched and closed",
         {true},
         {true},
         1,
         2,
         {"Rewarded ad displayed", "Rewarded ad received reward", "Rewarded ad dismissed"}},
        {"closed early", {true}, {false}, 0, 1, {"Rewarded ad displayed", "Rewarded ad dismissed"}},
        {"failed to display",
         {false},
         {},
         0,
         0,
         {"Rewarded ad failed to display with error code: AdDisplayFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        profile.rewardedScript.displays = c.displays;
        profile.rewardedScript.views = c.views;
        int rewards = 0, ends = 0;
        AdsManager::OnRewardedVideoShown += Callbacks::Handler::FromFunction([&] { ++rewards; });
        AdsManager::OnRewardedVideoShown_Lock += Callbacks::Handler::FromFunction([&] { ++ends; });
        BuildReady([](AdsManager& m) { m.useLogging = true; });
        // Drops the set-up lines, so that the list gathered below holds only what this showing
        // wrote.
        log.Clear();
        AdsManager::ShowRewarded();
        Seconds(10);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(ends, c.ends);
        std::vector<std::string> lines;
        // The loaded line is left out because the reload after the showing writes it too, and the
        // cases list only how the advert ended.
        for (const LogLine& l : log.Lines())
            if (l.text.starts_with("Rewarded ad") && l.text != "Rewarded ad loaded") lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
        // Every ending loads the next advert at once.
        EXPECT_EQ(sdk->CountCalls("LoadRewardedAd"), 2);
        EXPECT_TRUE(AdsManager::IsRewardedAvailable());
    }
}

TEST_F(AppLovinMediationManagerTest, ShowRewardedWithNothingReadyKeepsTheStoredCallback) {
    BuildReady();
    std::vector<std::string> ran;
    adapter->ShowRewarded(Callbacks{} + Callbacks::Handler::FromFunction([&] { ran.push_back("first"); }));
    Seconds(1);
    ASSERT_FALSE(adapter->IsRewardedAvailable());  // on screen
    // Called while the first advert is on screen. It must neither reach the SDK nor replace the
    // waiting callback, so only "first" runs, and only once.
    adapter->ShowRewarded(Callbacks{} + Callbacks::Handler::FromFunction([&] { ran.push_back("second"); }));
    Seconds(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(sdk->CountCalls("ShowRewardedAd"), 1);
}

TEST_F(AppLovinMediationManagerTest, InterstitialsReloadAtOnceAndRunQueuedCallbacksWhenTheyClose) {
    // The first showing fails and the second succeeds, which lets one callback be followed across
    // both.
    profile.interstitialScript.displays = {false, true};
    BuildReady();
    int played = 0;
    // Asked for at 2 s, when BuildReady ends. The display failure leaves this callback queued
    // instead of running or dropping it.
    AdsManager::ShowInterstitial(true, Callbacks{} + Callbacks::Handler::FromFunction([&] { ++played; }));
    Seconds(1.25);  // fails to display at 2.125 s, reloads then and is ready at 3.125 s
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Interstitial failed to display with error code: AdDisplayFailed"));
    EXPECT_EQ(played, 0);
    // Passes no callback of its own at 3.25 s, so the one play counted after closing must come
    // from the earlier, failed request.
    AdsManager::ShowInterstitial(true);
    Seconds(6);  // closes at 8.25 s
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial dismissed"));
    EXPECT_EQ(played, 1);
    // The loads come from set-up, the display failure and the closing. Neither reload waits the
    // three seconds that follow a failed load.
    EXPECT_EQ(CallTimes("LoadInterstitial"), (Times{0.625, 2.125, 8.25}));
}

TEST_F(AppLovinMediationManagerTest, TheFacadeKeyInitialisesAndTheEnvironmentStandsIn) {
    struct Case {
        const char* what;
        std::string facadeKey;
        const char* environmentKey;
        bool initialises;
    };
    // Must outlive the cases, because environmentKey holds a pointer into this string's buffer.
    const std::string otherKey(AdSandbox::kSdkKeyLength, 'e');
    const Case cases[] = {
        {"facade key wins", kKey, "not-a-key", true},
        {"environment stands in", "", otherKey.c_str(), true},
        {"no key at all", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // SetUp has already removed the variable, so a null entry really runs without one. It is
        // set before Build so that it is there when the adapter starts.
        if (c.environmentKey) setenv(kKeyVariable, c.environmentKey, 1);
        // Replaces the key that Build has just set, since an empty facade key is what lets the
        // environment's key be used.
        Build([&](AdsManager& m) { m.sdkKey.value = c.facadeKey; });
        Seconds(2);
        EXPECT_EQ(sdk->IsInitialized(), c.initialises);
        EXPECT_EQ(log.Contains(LogLevel::Info, "AdsManager initialized!"), c.initialises);
    }
}

TEST_F(AppLovinMediationManagerTest, CredentialsNeverReachTheLogOrInspect) {
    RegisterAdsComponentTypes();
    const ComponentType* type = ComponentType::Find("AdsManager");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(ComponentType::Find("AppLovinMediationManager"), nullptr);
    // Failed loads are scripted because the banner's failure line mentions its id, which gives the
    // search below something that could leak.
    profile.bannerScript.loads = {AdError::kNoFill};
    profile.interstitialScript.loads = {AdError::kNoFill};
    BuildReady();
    Seconds(10);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Banner ad failed to load! ****00b1|NoFill"));
    // Looks for each full value in every line kept since SetUp, covering set-up, the failures and
    // the retries.
    for (const LogLine& line : log.Lines())
        for (const std::string& secret : {kKey, kBanner, kInter, kRewarded})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    // Inspecting a setting gives the masked value in quotes, with only the last four characters
    // readable.
    EXPECT_EQ(type->FindSetting("sdkKey")->Get(*facade), "\"****kkkk\"");
    EXPECT_EQ(type->FindSetting("bannerID")->Get(*facade), "\"****00b1\"");
}

TEST_F(AppLovinMediationManagerTest, RunSettingsReachTheFacadeThroughOverrides) {
    std::string error;
    ASSERT_TRUE(ComponentType::Of<AdsManager>().AddOverride("useLogging", "true", error)) << error;
    ASSERT_TRUE(ComponentType::Of<AdsManager>().AddOverride("interstitialID", "00000000000000e4", error))
        << error;
    // Built by hand because Build would set the logging switch and the interstitial id itself.
    // Here only the key is given, so the loaded line proves the first override and the ready check
    // on the id ending in 00e4 proves the second.
    sdk = &AdSandbox::Configure(*engine, profile);
    SceneObject& o = engine->CreateObject("Ads");
    o.AddComponent<AdsManager>([](AdsManager& m) { m.sdkKey.value = kKey; });
    o.AddComponent<AppLovinMediationManager>();
    Seconds(2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial loaded"));
    EXPECT_TRUE(sdk->IsInterstitialReady("00000000000000e4"));
}

}  // namespace
}  // namespace rc

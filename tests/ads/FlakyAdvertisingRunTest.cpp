#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "support/AdsClassState.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

using Callbacks = AdsManager::Callbacks;

const std::string kKey(AdSandbox::kSdkKeyLength, 'k');
const std::string kBanner = "00000000000000b1";
const std::string kInter = "00000000000000c2";
const std::string kRewarded = "00000000000000d3";
constexpr double kFrame = 0.25;  // large, exact, and below the engine's frame-time cap
constexpr double kHours = 3;

// A player who asks for a paced interstitial every 7 seconds and, while no advert covers the screen, for a
// rewarded advert every 20 seconds, with one claim per request that stays pending until an advert ends.
struct Player : Component {
    std::vector<int> claimRuns;   // per rewarded claim, how often it paid out
    std::vector<int> playedRuns;  // per queued interstitial callback, how often it ran
    std::vector<double> queuedAt;
    double nextInterstitial = 7;
    double nextRewarded = 20;

    void Update() override {
        const double now = time().time;
        if (now >= nextInterstitial) {
            nextInterstitial += 7;
            if (AdsManager::CanShowInterstitial()) {
                const std::size_t i = playedRuns.size();
                playedRuns.push_back(0);
                queuedAt.push_back(now);
                AdsManager::ShowInterstitial(
                    false, Callbacks{} + Callbacks::Handler::FromFunction([this, i] { ++playedRuns[i]; }));
            }
        }
        if (now >= nextRewarded) {
            nextRewarded += 20;
            if (!engine().GetSystem<AdSandbox>()->IsFullscreenAdShowing() &&
                AdsManager::IsRewardedAvailable()) {
                if (AdsManager::OnRewardedVideoShown.empty()) {
                    const std::size_t i = claimRuns.size();
                    claimRuns.push_back(0);
                    AdsManager::OnRewardedVideoShown +=
                        Callbacks::Handler::FromFunction([this, i] { ++claimRuns[i]; });
                }
                AdsManager::ShowRewarded();
            }
        }
    }
};

class FlakyAdvertisingRunTest : public testing::EngineFixture {
protected:
    testing::AdsClassState adsState;
};

TEST_F(FlakyAdvertisingRunTest, HoursOfFlakyAdvertsLoseNothingAndRunNothingTwice) {
    AdSandboxProfile profile;
    ASSERT_TRUE(AdSandbox::ParseProfile("flaky", profile));
    profile.seed = 20240601;
    AdSandbox& sdk = AdSandbox::Configure(*engine, profile);

    // What the SDK reported, by time, in the order it reported it.
    std::map<std::string, std::vector<double>> failures;  // load operation -> failure times
    std::map<std::string, std::vector<double>> endings;   // load operation -> display failures and closes
    int rewards = 0, rewardedEnds = 0, interstitialCloses = 0;
    bool bannerLoaded = false;
    double lastClose = -1;
    const auto at = [&] { return sdk.now(); };
    using Ad = AdSandbox::AdEvent::Handler;
    using Failed = AdSandbox::LoadFailedEvent::Handler;
    using Display = AdSandbox::DisplayFailedEvent::Handler;
    sdk.OnInterstitialLoadFailedEvent += Failed::FromFunction(
        [&](const std::string&, const AdError&) { failures["LoadInterstitial"].push_back(at()); });
    sdk.OnRewardedAdLoadFailedEvent += Failed::FromFunction(
        [&](const std::string&, const AdError&) { failures["LoadRewardedAd"].push_back(at()); });
    sdk.OnInterstitialAdFailedToDisplayEvent +=
        Display::FromFunction([&](const std::string&, const AdError&, const AdInfo&) {
            endings["LoadInterstitial"].push_back(at());
        });
    sdk.OnInterstitialHiddenEvent += Ad::FromFunction([&](const std::string&, const AdInfo&) {
        endings["LoadInterstitial"].push_back(at());
        ++interstitialCloses;
        lastClose = at();
    });
    sdk.OnRewardedAdFailedToDisplayEvent +=
        Display::FromFunction([&](const std::string&, const AdError&, const AdInfo&) {
            endings["LoadRewardedAd"].push_back(at());
        });
    sdk.OnRewardedAdHiddenEvent += Ad::FromFunction([&](const std::string&, const AdInfo&) {
        endings["LoadRewardedAd"].push_back(at());
        ++rewardedEnds;
    });
    sdk.OnRewardedAdReceivedRewardEvent += AdSandbox::RewardEvent::Handler::FromFunction(
        [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    sdk.OnBannerAdLoadedEvent +=
        Ad::FromFunction([&](const std::string&, const AdInfo&) { bannerLoaded = true; });
    sdk.OnBannerAdLoadFailedEvent +=
        Failed::FromFunction([&](const std::string&, const AdError&) { bannerLoaded = false; });

    int lockRuns = 0;
    AdsManager::OnRewardedVideoShown_Lock += Callbacks::Handler::FromFunction([&] { ++lockRuns; });
    SceneObject& o = engine->CreateObject("Ads");
    o.AddComponent<AdsManager>([](AdsManager& m) {
        m.useRewardBasedVideo = true;
        m.SetKeys(kBanner, kInter, kRewarded, kKey);
    });
    o.AddComponent<AppLovinMediationManager>();
    Player& player = engine->CreateObject("Player").AddComponent<Player>();

    Step(static_cast<int>(kHours * 3600 / kFrame), kFrame);

    // Every load failure is retried 3 s later, and every display failure or close reloads at once.
    for (const char* operation : {"LoadInterstitial", "LoadRewardedAd"}) {
        SCOPED_TRACE(operation);
        std::multiset<double> loads;
        for (const AdSandbox::Call& c : sdk.Calls())
            if (c.operation == operation) loads.insert(c.at);
        EXPECT_GT(failures[operation].size(), 50u);
        for (double f : failures[operation]) {
            if (f + 3 < sdk.now()) {
                EXPECT_EQ(loads.count(f + 3), 1u) << "failure at " << f;
            }
        }
        for (double e : endings[operation]) EXPECT_GE(loads.count(e), 1u) << "ending at " << e;
    }

    // Each claim paid out at most once, and every reward paid exactly one claim.
    EXPECT_GT(rewards, 20);
    int paid = 0;
    for (int runs : player.claimRuns) {
        EXPECT_LE(runs, 1);
        paid += runs;
    }
    EXPECT_EQ(paid, rewards);
    // The facade's end-of-advert list ran once per reward and once per close.
    EXPECT_EQ(lockRuns, rewards + rewardedEnds);

    // Queued interstitial callbacks ran once each when an interstitial closed after them, and never
    // otherwise.
    EXPECT_GT(interstitialCloses, 20);
    for (std::size_t i = 0; i < player.playedRuns.size(); ++i)
        EXPECT_EQ(player.playedRuns[i], player.queuedAt[i] < lastClose ? 1 : 0)
            << "callback queued at " << player.queuedAt[i];

    EXPECT_EQ(sdk.IsBannerShowing(kBanner), bannerLoaded);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(engine->uncaughtErrors(), 0);
}

}  // namespace
}  // namespace rc

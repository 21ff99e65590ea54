/*
 * Drives the static AdsManager facade against a fake provider and checks what gets through to that
 * provider, when, and in which order. Handlers and the provider write to one shared trace, which a
 * test reads and empties with Take(), while counters in FakeAds record the forwarded requests. The
 * facade ignores or defers requests until FakeAds::InitAds() registers the provider, so tests
 * choose the moment of that call on purpose. Time moves only through Step() and Seconds(), which
 * makes the 60-second pause between paced interstitials checkable to the frame. Class-level state
 * is reset around each test because it outlives the engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

using Callbacks = AdsManager::Callbacks;
using Trace = std::vector<std::string>;

// Shared by handlers and the fake provider, so one sequence shows how their calls interleave.
// SetUp() clears it.
Trace trace;

// A handler that writes its name to the trace.
Callbacks::Handler Noting(std::string name) {
    // The name is captured by value because the handler runs long after this call has returned.
    return Callbacks::Handler::FromFunction([name] { trace.push_back(name); });
}
Callbacks Noted(std::string name) {
    return Callbacks{} + Noting(std::move(name));
}

// A provider that counts what the facade asks of it and plays adverts on demand.
struct FakeAds : IAds {
    int bannerShows = 0, bannerHides = 0, interstitials = 0, rewardedShows = 0, disables = 0;
    // A copy of the list as it stood when the rewarded advert was requested; handlers added to the
    // facade afterwards are not in it.
    Callbacks handed;

    // Registers this object as the facade's provider. Until a test calls it, requests made through
    // AdsManager do not reach the counters above.
    void InitAds() override { AdsManager::InitAds(*this); }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    void ShowInterstitial() override { ++interstitials; }
    void ShowRewarded(const Callbacks& rewardCallback) override {
        ++rewardedShows;
        handed = rewardCallback;
    }
    void DisableAds() override {
        ++disables;
        // Traced as well as counted, so a test can tell whether it ran before or after the
        // initialisation handlers.
        trace.push_back("provider DisableAds");
    }
    bool IsRewardedAvailable() override { return true; }

    // Raises only the copied list. The end of the advert is a separate step, so a test can check
    // what each of the two sets off.
    void GrantReward() { handed.Raise(); }
    void EndRewarded() { RewardedAdCompleteEvent(); }
    void PlayInterstitial() { OnInterstitialPlayedInvoke(); }
};

class AdsManagerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        // Handlers, pacing and pending requests held by the class would otherwise leak from one
        // test into the next.
        AdsManager::ResetClassState();
        trace.clear();
        EngineFixture::SetUp();
        // Drops whatever engine start-up logged, so that checks for an empty log see only the
        // facade's lines.
        log.Clear();
        SceneObject& o = engine->CreateObject("Ads");
        facade = &o.AddComponent<AdsManager>([](AdsManager& m) { m.useLogging = true; });
        ads = &o.AddComponent<FakeAds>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Comes after the engine is torn down, so anything the components leave in the class state
        // on their way out is cleared too.
        AdsManager::ResetClassState();
    }
    // Converts to whole frames at 60 per second; adding 0.5 rounds to the nearest, so 5 s is 300
    // frames and 40 s less one frame is 2399.
    void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
    // Returns the entries and leaves the trace empty, so the next check covers only what happened
    // since this one.
    Trace Take() { return std::exchange(trace, {}); }

    AdsManager* facade = nullptr;
    FakeAds* ads = nullptr;
};

// Frame count from the first paced request: the instant one comes at 300 and the refused paced one
// at 600. Another 2999 frames make 3599, one short of 60 s, and the single step after that opens
// the slot. Had the instant request restarted the interval, it would still be closed then.
TEST_F(AdsManagerTest, PacedInterstitialsKeepTheirIntervalAndInstantOnesPassIt) {
    ads->InitAds();
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());

    Seconds(5);
    AdsManager::ShowInterstitial(true);
    EXPECT_EQ(ads->interstitials, 2);
    Seconds(5);
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(ads->interstitials, 2);

    // The interval counts from the first paced request; the instant one did not restart it.
    Step(50 * 60 - 1);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    Step();
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager Can Show Interstitial!"));
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(ads->interstitials, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager ShowInterstitial!"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager ShowInterstitial! Instant!"));
}

TEST_F(AdsManagerTest, RequestsBeforeInitialisationAreIgnoredSilently) {
    // Logging is on in this fixture, so the empty log checked below means the early requests
    // really are silent.
    AdsManager::ShowInterstitial(false, Noted("queued"));
    AdsManager::ShowBanner();
    AdsManager::HideBanner();
    AdsManager::ShowRewarded();
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    EXPECT_EQ(ads->interstitials + ads->bannerShows + ads->bannerHides + ads->rewardedShows, 0);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());  // the interval did not start
    // Only the do-nothing handler is there: the callback of an ignored request is dropped, not
    // kept for later.
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 1u);
    EXPECT_TRUE(log.Lines().empty());

    ads->InitAds();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager initialized!"));
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager IsRewardedAvailable: True"));
}

// An early DisableAds() is remembered as a handler on the initialisation event. It therefore runs
// after handlers subscribed before it, and removes itself so that a second initialisation does not
// repeat it.
TEST_F(AdsManagerTest, DisableAdsBeforeInitialisationRunsOnceWhenTheProviderArrives) {
    AdsManager::OnAdsInitEvent += Noting("init handler");
    AdsManager::DisableAds();
    EXPECT_EQ(ads->disables, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager DisableAds!"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "AdsManager Delayed DisableAds!"));

    ads->InitAds();
    EXPECT_EQ(Take(), (Trace{"init handler", "provider DisableAds"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager Delayed DisableAds!"));
    EXPECT_EQ(AdsManager::OnAdsInitEvent.size(), 1u);  // only the other handler is left

    // Raises the initialisation event again; the count staying at 1 proves the delayed request has
    // gone.
    ads->InitAds();
    EXPECT_EQ(ads->disables, 1);
    AdsManager::DisableAds();  // once initialised it runs at once
    EXPECT_EQ(ads->disables, 2);
}

TEST_F(AdsManagerTest, QueuedInterstitialCallbacksRunOnceInOrder) {
    ads->InitAds();
    AdsManager::ShowInterstitial(false, Noted("first"));
    AdsManager::ShowInterstitial(true, Noted("second"));
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 3u);  // the do-nothing handler and one per callback

    ads->PlayInterstitial();
    EXPECT_EQ(Take(), (Trace{"first", "second"}));
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 1u);
    ads->PlayInterstitial();
    EXPECT_TRUE(Take().empty());
}

// The queue is emptied only after a run that gets to its end. A throwing callback stops the run,
// so callbacks before it have already run and will run again with the next interstitial.
TEST_F(AdsManagerTest, AnErrorInAnInterstitialCallbackKeepsTheQueue) {
    ads->InitAds();
    bool fail = true;
    AdsManager::ShowInterstitial(true, Noted("first"));
    AdsManager::ShowInterstitial(true, Callbacks{} + Callbacks::Handler::FromFunction([&] {
                                           // Throws on the first call only: exchange returns the
                                           // old value and stores false, so the second run gets
                                           // past this line.
                                           if (std::exchange(fail, false))
                                               throw std::runtime_error("callback failed");
                                           trace.push_back("second");
                                       }));
    EXPECT_THROW(ads->PlayInterstitial(), std::runtime_error);
    EXPECT_EQ(Take(), (Trace{"first"}));
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 2u);

    ads->PlayInterstitial();  // everything queued runs again, the first included
    EXPECT_EQ(Take(), (Trace{"first", "second"}));
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 1u);
}

// Emptying the queue after a run must not discard what was added during that run. "later" is
// queued while "first" executes, so it has to be missing from the first trace and present in the
// second.
TEST_F(AdsManagerTest, ACallbackQueuedWhileTheQueueRunsWaitsForTheNextInterstitial) {
    ads->InitAds();
    AdsManager::ShowInterstitial(true, Callbacks{} + Callbacks::Handler::FromFunction([] {
                                           trace.push_back("first");
                                           AdsManager::ShowInterstitial(true, Noted("later"));
                                       }));
    AdsManager::ShowInterstitial(true, Noted("second"));
    ads->PlayInterstitial();
    EXPECT_EQ(Take(), (Trace{"first", "second"}));
    ads->PlayInterstitial();
    EXPECT_EQ(Take(), (Trace{"later"}));
    EXPECT_EQ(ads->OnInterstitialPlayed.size(), 1u);
}

// The reward and the end of the advert are separate signals. The reward runs the handlers copied
// at the request, so "added later" never runs. The end raises the _Lock list and empties
// OnRewardedVideoShown, the late handler included, while the _Lock list keeps its subscriber.
TEST_F(AdsManagerTest, ARewardedAdvertRunsTheHandlersItWasHandedAndEmptiesTheList) {
    AdsManager::OnRewardedVideoShown += Noting("reward");
    AdsManager::OnRewardedVideoShown_Lock += Noting("ended");
    ads->InitAds();
    AdsManager::ShowRewarded();
    AdsManager::OnRewardedVideoShown += Noting("added later");
    EXPECT_TRUE(AdsManager::CanShowInterstitial());  // this form leaves the pacing alone

    ads->GrantReward();
    EXPECT_EQ(Take(), (Trace{"reward"}));
    ads->EndRewarded();
    EXPECT_EQ(Take(), (Trace{"ended"}));
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.empty());
    EXPECT_EQ(AdsManager::OnRewardedVideoShown_Lock.size(), 1u);
}

// With this switch on, the callback runs inside ShowRewarded() itself, even with no provider. Once
// there is a provider it receives the callback too, so a granted reward runs it a second time.
TEST_F(AdsManagerTest, AutoUseRewardEventsRunsTheCallbackAtOnce) {
    facade->autoUseRewardEvents = true;
    AdsManager::ShowRewarded(Noted("callback"));
    EXPECT_EQ(Take(), (Trace{"callback"}));
    EXPECT_EQ(ads->rewardedShows, 0);
    // Without a provider the request leaves the interstitial interval alone, although the callback
    // ran.
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    ads->InitAds();
    AdsManager::ShowRewarded(Noted("callback"));
    EXPECT_EQ(Take(), (Trace{"callback"}));
    ads->GrantReward();  // handed over as well
    EXPECT_EQ(Take(), (Trace{"callback"}));
    EXPECT_FALSE(AdsManager::CanShowInterstitial());  // this form restarts the interval
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager Restart Interstitial Timer!"));
}

// The flag decides who owns the Instance slot when a second facade appears. When set, the first
// stays and the copy is destroyed; when clear, the newcomer takes over and both objects remain.
TEST_F(AdsManagerTest, ASurvivingFacadeStaysAndALaterCopyRemovesItself) {
    struct Case {
        bool dntDestroyOnLoad;
        bool firstKeepsSlot;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.dntDestroyOnLoad);
        // Each case needs its own engine and class state, so the fixture is rebuilt by hand; this
        // first discards the set built before the test body or by the previous case.
        TearDown();
        SetUp();
        facade->dntDestroyOnLoad = c.dntDestroyOnLoad;
        ads->InitAds();
        AdsManager& later =
            engine->CreateObject("Ads (next scene)").AddComponent<AdsManager>([&](AdsManager& m) {
                m.dntDestroyOnLoad = c.dntDestroyOnLoad;
            });
        // A Ref turns false once its object is gone, so it can be tested after the step where the
        // plain reference could dangle.
        const Ref<AdsManager> laterRef(later);
        Step();
        EXPECT_EQ(AdsManager::Instance.Get() == facade, c.firstKeepsSlot);
        EXPECT_EQ(static_cast<bool>(laterRef), !c.firstKeepsSlot);
        AdsManager::ShowBanner();
        EXPECT_EQ(ads->bannerShows, c.firstKeepsSlot ? 1 : 0);  // a new facade waits for a provider
    }
}

// The interval belongs to the class and not to one facade. It starts at 10 s, the facade goes at
// once, and a new one arrives at 30 s. The slot must stay closed until 70 s, which is 40 s later,
// and not until 90 s.
TEST_F(AdsManagerTest, AFacadeThatTakesTheSlotFinishesTheRunningInterval) {
    ads->InitAds();
    Seconds(10);
    AdsManager::ShowInterstitial(false);
    // From here on `facade` and `ads` dangle, so the rest of the test uses only the static calls
    // and `next`.
    engine->Destroy(facade->sceneObject());  // the scene changes; the provider goes with it
    Seconds(20);
    FakeAds* next = nullptr;
    SceneObject& o = engine->CreateObject("Ads (next scene)");
    o.AddComponent<AdsManager>();
    next = &o.AddComponent<FakeAds>();
    next->InitAds();

    Seconds(40 - 1.0 / 60);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    Step();
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(next->interstitials, 1);
}

TEST_F(AdsManagerTest, WithoutLoggingTheFacadeWritesNothing) {
    facade->useLogging = false;
    AdsManager::DisableAds();
    ads->InitAds();
    AdsManager::ShowBanner();
    AdsManager::HideBanner();
    AdsManager::ShowInterstitial(false);
    AdsManager::ShowRewarded(Noted("callback"));
    AdsManager::IsRewardedAvailable();
    // Runs past the 60 s interval, because its end is another moment at which a logging facade
    // writes a line.
    Seconds(61);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace rc

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adsdk/AdError.h"
#include "platform/adsdk/AdInfo.h"
#include "platform/adsdk/AdReward.h"
#include "platform/adsdk/AdSandboxProfile.h"
#include "platform/adsdk/SdkConfiguration.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Color.h"
#include "platform/core/RandomGenerator.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/ScreenCover.h"

namespace rc {

class Engine;

// A stand-in for an ad-mediation SDK that behaves like one: it needs a well-formed SDK key, initialises after
// a delay, loads adverts with latency and a fill rate, fails displays now and then, plays full-screen adverts
// for their length and grants rewards, all as its profile says and with seeded draws, so a run repeats
// exactly.
//
// It runs on the engine's clock as an engine system and advances with unscaled time, because adverts play
// while the game is frozen at time scale 0. Every event is delivered on the main thread at the start of a
// frame (BeginFrame, before Start, Update and delayed calls), never inside the call that caused it: what is
// asked for during a frame arrives at the earliest at the start of the next one. An error raised by a handler
// is logged and the other events go on.
//
// The full-screen advert on screen is a ScreenCover: the renderer draws it as a labelled test advert with a
// close button. By default the sandbox's own viewer decides, by its draws, how long each advert is watched.
// With the interactive viewer on (a window a person plays in) the person decides instead: an advert stays on
// screen until they close it, a rewarded advert grants its reward once it has played for the profile's
// rewardAfter, and one closed earlier grants none; a press on a rewarded advert's face clicks it. The events
// are those the sandbox's viewer raises, in the same order, and still arrive at the start of a frame.
class AdSandbox final : public EngineSystem, public ScreenCover {
public:
    using Profile = AdSandboxProfile;
    enum class BannerPosition { TopCenter, BottomCenter };

    // One SDK operation as it was called, for inspection.
    struct Call {
        double at;  // sandbox seconds
        std::string operation;
        std::string adUnitId;
    };

    using InitializedEvent = CallbackList<void(const SdkConfiguration&)>;
    using AdEvent = CallbackList<void(const std::string&, const AdInfo&)>;
    using LoadFailedEvent = CallbackList<void(const std::string&, const AdError&)>;
    using DisplayFailedEvent = CallbackList<void(const std::string&, const AdError&, const AdInfo&)>;
    using RewardEvent = CallbackList<void(const std::string&, const AdReward&, const AdInfo&)>;

    static constexpr std::size_t kSdkKeyLength = 86;
    static constexpr std::size_t kAdUnitIdLength = 16;
    static constexpr std::size_t kCallHistory = 65536;

    explicit AdSandbox(Profile profile = {}, uint64_t runSeed = 0);

    // The named profiles: "default", "always" (every advert fills, displays and is watched), "never" (nothing
    // fills), "flaky" (half the loads fail with mixed errors, a fifth of the displays fail, many viewers
    // close early) and "close-early" (everything fills and displays, every viewer closes before the reward).
    static bool ParseProfile(std::string_view name, Profile& out);
    static const std::vector<std::string_view>& ProfileNames();
    // Installs the sandbox with this profile on the engine (or gives an installed one the profile). Call it
    // before the scene's adapter starts; the draws mix the profile's seed with the run's --seed.
    static AdSandbox& Configure(Engine& engine, const Profile& profile);
    // The engine's sandbox; one with the default profile is installed on first use.
    static AdSandbox& Of(Engine& engine);

    static bool IsWellFormedSdkKey(std::string_view key);
    static bool IsWellFormedAdUnitId(std::string_view id);

    const Profile& profile() const { return profile_; }

    // SDK operations.
    void SetSdkKey(std::string_view key);
    void InitializeSdk();
    bool IsInitialized() const { return init_ == InitState::Ready; }

    void CreateBanner(std::string_view adUnitId, BannerPosition position);
    void SetBannerBackgroundColor(std::string_view adUnitId, Color color);
    void ShowBanner(std::string_view adUnitId);
    void HideBanner(std::string_view adUnitId);

    void LoadInterstitial(std::string_view adUnitId);
    bool IsInterstitialReady(std::string_view adUnitId) const;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement = {},
                          std::string_view customData = {});

    void LoadRewardedAd(std::string_view adUnitId);
    bool IsRewardedAdReady(std::string_view adUnitId) const;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement = {},
                        std::string_view customData = {});

    // Events.
    InitializedEvent OnSdkInitializedEvent;
    AdEvent OnBannerAdLoadedEvent;
    LoadFailedEvent OnBannerAdLoadFailedEvent;
    AdEvent OnInterstitialLoadedEvent;
    LoadFailedEvent OnInterstitialLoadFailedEvent;
    DisplayFailedEvent OnInterstitialAdFailedToDisplayEvent;
    AdEvent OnInterstitialHiddenEvent;
    AdEvent OnRewardedAdLoadedEvent;
    LoadFailedEvent OnRewardedAdLoadFailedEvent;
    DisplayFailedEvent OnRewardedAdFailedToDisplayEvent;
    AdEvent OnRewardedAdDisplayedEvent;
    AdEvent OnRewardedAdClickedEvent;
    RewardEvent OnRewardedAdReceivedRewardEvent;
    AdEvent OnRewardedAdHiddenEvent;

    // Inspection (tests, diagnostics).
    double now() const { return now_; }
    bool IsBannerShowing(std::string_view adUnitId) const;
    std::optional<Color> BannerBackgroundColor(std::string_view adUnitId) const;
    std::optional<BannerPosition> BannerPositionOf(std::string_view adUnitId) const;
    // Every banner created, in the order of their ad unit ids, without the ids (they are credentials).
    struct BannerView {
        BannerPosition position;
        Color background;
        bool visible;
    };
    std::vector<BannerView> Banners() const;
    // From a show until its hidden event has been delivered.
    bool IsFullscreenAdShowing() const { return fullscreenShowing_; }
    // The latest calls, oldest first (at most kCallHistory).
    const std::deque<Call>& Calls() const { return calls_; }
    int CountCalls(std::string_view operation) const;

    // The viewer of adverts shown from now on: false (the default) the sandbox's draws, true a person.
    void SetInteractiveViewer(bool on) { interactiveViewer_ = on; }
    bool interactiveViewer() const { return interactiveViewer_; }
    // A full-screen advert is on screen: shown, and not closed by the person yet.
    bool IsAdvertOnScreen() const { return onScreen_ && !onScreen_->closed; }
    // The person closes the advert on screen (its hidden event arrives at the start of the next frame); false
    // when no advert of the interactive viewer is on screen.
    bool CloseAdvert();

    std::optional<Card> CoverCard(int screenWidth, int screenHeight) const override;
    void PressCover(Vector2 at, int screenWidth, int screenHeight) override;

    void BeginFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    enum class InitState { Uninitialised, Initialising, Ready };
    enum class AdState { Idle, Loading, Ready, Showing };

    struct Fullscreen {
        AdState state = AdState::Idle;
        AdInfo info;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background = Color::Black();
        bool visible = false;
        AdInfo info;
    };
    struct Pending {
        double due;
        uint64_t order;
        const char* event;
        std::function<void()> deliver;
        uint64_t advert = 0;  // the advert on screen it belongs to, when closing it may drop it
    };
    // The full-screen advert between its show and its hidden event.
    struct OnScreen {
        uint64_t serial;
        std::string adUnitId;
        AdInfo info;
        bool rewarded;
        bool interactive;  // watched by a person
        double shownAt;
        bool rewardGranted = false;
        bool closed = false;
        bool clicked = false;
    };
    using Slots = std::map<std::string, Fullscreen, std::less<>>;

    void Record(std::string_view operation, std::string_view adUnitId = {});
    bool RequireReady(std::string_view operation) const;
    void Schedule(double delay, const char* event, std::function<void()> deliver, uint64_t advert = 0);
    void PutOnScreen(const std::string& adUnitId, const AdInfo& info, bool rewarded);
    // Delivers the hidden event of the advert on screen: the slot is free and the screen clear again.
    std::function<void()> HideDelivery(Slots& slots, AdEvent& hidden, const std::string& adUnitId,
                                       const AdInfo& info);

    bool Chance(double probability);
    double LoadTime();
    // The next load's error code, or nullopt when it fills.
    std::optional<int> NextLoad(AdSandboxScript& script, std::string_view adUnitId);
    bool NextDisplay(AdSandboxScript& script);
    bool NextView(AdSandboxScript& script);
    AdInfo NewInfo(std::string_view adUnitId, const char* format);

    void StartBannerLoad(const std::string& adUnitId);
    void Load(const char* operation, Slots& slots, std::string_view adUnitId, AdSandboxScript& script,
              const char* format, AdEvent& loaded, LoadFailedEvent& failed, const char* loadedName,
              const char* failedName);
    // Checks a show request; false (with a display failure on its way) when the advert cannot go on screen.
    bool BeginShow(Slots& slots, std::string_view adUnitId, AdSandboxScript& script,
                   DisplayFailedEvent& failed, const char* failedName);
    static bool IsReady(const Slots& slots, std::string_view adUnitId);

    Profile profile_;
    RandomGenerator random_;
    std::string sdkKey_;
    InitState init_ = InitState::Uninitialised;
    std::map<std::string, Banner, std::less<>> banners_;
    Slots interstitials_;
    Slots rewarded_;
    bool fullscreenShowing_ = false;
    bool interactiveViewer_ = false;
    std::optional<OnScreen> onScreen_;
    uint64_t nextAdvert_ = 0;
    std::set<std::string, std::less<>> reportedBadIds_;
    std::vector<Pending> pending_;
    uint64_t nextOrder_ = 0;
    uint64_t nextCreative_ = 0;
    double now_ = 0;
    bool shutDown_ = false;
    std::deque<Call> calls_;
};

}  // namespace rc

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/IAds.h"
#include "platform/adsdk/ConfigSecret.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// The one door through which the game asks for adverts. It passes requests to its provider once the provider
// has initialised it, and adds a minimum interval between paced interstitials, a queue of callbacks to run
// when an interstitial has played, and the class-wide lists of rewarded-advert handlers. Its state is
// class-wide and outlives the component; the component survives scene changes when `dntDestroyOnLoad` is on.
class AdsManager : public Component, public Singleton<AdsManager> {
public:
    using Callbacks = CallbackList<void()>;

    bool useLogging = false;  // the facade (and its provider) log their steps
    bool dntDestroyOnLoad = false;
    bool autoUseRewardEvents = false;  // ShowRewarded(callback) runs the callback at once
    bool useNormalBanner = true;
    bool useInterstitialBanner = true;
    bool useRewardBasedVideo = false;
    float timeBetweenIntBanner = 60;  // seconds between paced interstitials
    ConfigSecret bannerID;
    ConfigSecret interstitialID;
    ConfigSecret rewardedID;
    ConfigSecret sdkKey;
    static void Settings(SettingList<AdsManager>& s);

    // Handlers run when a rewarded advert grants its reward; emptied whenever a rewarded advert ends.
    static inline Callbacks OnRewardedVideoShown;
    // Handlers run whenever a rewarded advert ends.
    static inline Callbacks OnRewardedVideoShown_Lock;
    // Handlers run when a provider initialises the facade.
    static inline Callbacks OnAdsInitEvent;

    void Awake() override;

    void SetKeys(std::string bannerID, std::string interstitialID, std::string rewardedID,
                 std::string sdkKey);

    // A provider that is ready hands itself over here.
    static void InitAds(IAds& newAdsScript);
    static void ShowBanner();
    static void HideBanner();
    // A paced request (instantShow false) passes only when the interval since the last paced one has run out,
    // and starts it again; an instant one always passes and leaves the interval alone. `callback` waits in
    // the queue until the provider reports a played interstitial.
    static void ShowInterstitial(bool instantShow, std::optional<Callbacks> callback = std::nullopt);
    // Hands the provider the handlers OnRewardedVideoShown holds now.
    static void ShowRewarded();
    static void ShowRewarded(std::optional<Callbacks> _onRewardedVideoShown);
    static void RestartInterstitialTimer();
    static void DisableAds();
    static bool IsRewardedAvailable();
    static bool CanShowInterstitial() { return canShowInterstitial; }

    // Forgets the class-wide state. The state is meant to last for the application's run; a process that runs
    // one engine after another (tests, repeated runs) calls this between them.
    static void ResetClassState();

private:
    static constexpr const char* kUpdateInterstitialAvailable = "UpdateInterstitialAvailable";

    static inline Ref<IAds> adsScript;
    static inline bool isInit = false;
    static inline bool canShowInterstitial = true;
    // When the running interval ends, in scaled seconds, so that a facade that takes over the slot can finish
    // it.
    static inline double interstitialAvailableAt = 0;

    // A callback waiting for an interstitial, with the count of interstitial plays begun when it was queued,
    // so that one queued while a play's callbacks run waits for the next play.
    struct QueuedCallback {
        Callbacks callback;
        unsigned long long queuedAtPlay;
    };
    std::vector<QueuedCallback> _interstitialShownCallbacks;

    // The provider, while the facade is initialised and the provider lives.
    static IAds* Provider();
    static void Note(std::string_view text);
    static void StartInterstitialInterval(AdsManager& facade);
    static void RewardedVideoEnded();
    static void InvokeCallbacks();
    static void DelayedDisableAds();
    void UpdateInterstitialAvailable();
};

}  // namespace rc

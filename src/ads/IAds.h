#pragma once

#include "ads/AtomicEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/scene/Component.h"

namespace rc {

// The contract of an advertising provider behind the ads facade (AdsManager). A provider sets itself up,
// hands itself to the facade with AdsManager::InitAds once it can serve adverts, and reports played
// interstitials and ended rewarded adverts through its two lists.
class IAds : public Component {
public:
    using Callbacks = CallbackList<void()>;

    // Raised by the provider when an interstitial has played. It starts with one handler that does nothing,
    // so it is never empty.
    AtomicEvent<IAds, void()> OnInterstitialPlayed{Callbacks{} + Callbacks::Handler::Of(&NothingPlayed)};
    // Raised by the provider each time a rewarded advert ends, rewarded or not.
    Callbacks OnRewardedAdComplete;

    // Sets the provider up; when ready it calls AdsManager::InitAds with itself.
    virtual void InitAds() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // Shows an interstitial if one is ready.
    virtual void ShowInterstitial() = 0;
    // Shows a rewarded advert if one is ready; runs `rewardCallback` when the reward is granted and raises
    // OnRewardedAdComplete when the advert ends.
    virtual void ShowRewarded(const Callbacks& rewardCallback) = 0;
    // Stops showing adverts from now on.
    virtual void DisableAds() = 0;
    // Whether a rewarded advert is ready to show now.
    virtual bool IsRewardedAvailable() = 0;

    // How many times any provider has begun to raise OnInterstitialPlayed; it tells the handlers of one raise
    // from those of the next.
    static unsigned long long InterstitialPlays() { return interstitialPlays; }

protected:
    IAds() = default;
    // A copy is a new provider: it starts with the initial lists, not with the original's subscribers.
    IAds(const IAds& other) : Component(other) {}

    void OnInterstitialPlayedInvoke() {
        ++interstitialPlays;
        OnInterstitialPlayed.Raise();
    }
    bool OnRewardedAdCompleteIsNull() const { return OnRewardedAdComplete.empty(); }
    void RewardedAdCompleteEvent() {
        if (!OnRewardedAdCompleteIsNull()) OnRewardedAdComplete.Raise();
    }

private:
    static void NothingPlayed() {}
    static inline unsigned long long interstitialPlays = 0;
};

}  // namespace rc

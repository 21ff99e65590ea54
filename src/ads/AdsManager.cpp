/*
 * Forwards advert requests from static calls to the current provider, and drops them while there
 * is none. A component in the Instance slot supplies the settings, the delayed call that ends the
 * interstitial interval, and the queue of callbacks. Awake fills the slot, then a provider calls
 * InitAds; until then Provider() returns null. Paced interstitials and rewarded adverts with a
 * callback both start the same interval, and the provider's events lead back into InvokeCallbacks
 * and RewardedVideoEnded.
 */
#include "ads/AdsManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

// The quoted names are the keys that --set matches after the class name, so renaming one breaks
// the texts that use it.
void AdsManager::Settings(SettingList<AdsManager>& s) {
    s.Add("useLogging", &AdsManager::useLogging)
        .Add("dntDestroyOnLoad", &AdsManager::dntDestroyOnLoad)
        .Add("autoUseRewardEvents", &AdsManager::autoUseRewardEvents)
        .Add("useNormalBanner", &AdsManager::useNormalBanner)
        .Add("useInterstitialBanner", &AdsManager::useInterstitialBanner)
        .Add("useRewardBasedVideo", &AdsManager::useRewardBasedVideo)
        .Add("timeBetweenIntBanner", &AdsManager::timeBetweenIntBanner)
        .Add("bannerID", &AdsManager::bannerID)
        .Add("interstitialID", &AdsManager::interstitialID)
        .Add("rewardedID", &AdsManager::rewardedID)
        .Add("sdkKey", &AdsManager::sdkKey)
        .Operation("SetKeys", &AdsManager::SetKeys, {"bannerID", "interstitialID", "rewardedID", "sdkKey"})
        .Operation("ShowBanner", &AdsManager::ShowBanner, {})
        .Operation("HideBanner", &AdsManager::HideBanner, {})
        .Operation("RestartInterstitialTimer", &AdsManager::RestartInterstitialTimer, {})
        .Operation("DisableAds", &AdsManager::DisableAds, {})
        .Operation("IsRewardedAvailable", &AdsManager::IsRewardedAvailable, {})
        .Operation("CanShowInterstitial", &AdsManager::CanShowInterstitial, {});
}

void AdsManager::Awake() {
    AdsManager* previous = Instance.Get();
    if (dntDestroyOnLoad) {
        engine().DontDestroyOnLoad(sceneObject());
        // With dntDestroyOnLoad on, the facade already in the slot wins and the newcomer destroys
        // its own object, leaving isInit and the running interval untouched. With it off, the
        // newcomer takes the slot.
        if (previous) {
            engine().Destroy(sceneObject());
            return;
        }
    }
    Instance = this;
    // Requests are dropped from here until a provider calls InitAds again, even if adsScript still
    // refers to a living one.
    isInit = false;
    // The interval's delayed call belongs to the facade in the slot; carry a running one over, or it would be
    // lost with the old facade and paced interstitials would stay blocked for good.
    if (!canShowInterstitial) {
        if (previous) previous->CancelInvoke(kUpdateInterstitialAvailable);
        // Only the rest of the interval is waited for: one due to end at 160 s and taken over at
        // 150 s runs 10 s more. The clamp turns an end already past into no delay.
        Invoke(kUpdateInterstitialAvailable, std::max(0.0, interstitialAvailableAt - time().time),
               [this] { UpdateInterstitialAvailable(); });
    }
}

// The parameters hide the fields of the same names, hence `this->`. Only the `value` of each
// ConfigSecret is replaced.
void AdsManager::SetKeys(std::string bannerID, std::string interstitialID, std::string rewardedID,
                         std::string sdkKey) {
    this->bannerID.value = std::move(bannerID);
    this->interstitialID.value = std::move(interstitialID);
    this->rewardedID.value = std::move(rewardedID);
    this->sdkKey.value = std::move(sdkKey);
}

// The queue of interstitial callbacks is not cleared here, because it belongs to the component and
// goes with it.
void AdsManager::ResetClassState() {
    Instance.Reset();
    adsScript.Reset();
    isInit = false;
    canShowInterstitial = true;
    interstitialAvailableAt = 0;
    OnRewardedVideoShown = {};
    OnRewardedVideoShown_Lock = {};
    OnAdsInitEvent = {};
}

IAds* AdsManager::Provider() {
    return isInit ? adsScript.Get() : nullptr;
}

void AdsManager::Note(std::string_view text) {
    if (const AdsManager* facade = Instance.Get(); facade && facade->useLogging) Log::Info(text);
}

void AdsManager::InitAds(IAds& newAdsScript) {
    adsScript = &newAdsScript;
    newAdsScript.OnRewardedAdComplete += Callbacks::Handler::Of(&RewardedVideoEnded);
    // Set before the event is raised, so that handlers waiting for initialisation already get the
    // provider from Provider().
    isInit = true;
    if (!OnAdsInitEvent.empty()) OnAdsInitEvent.Raise();
    Note("AdsManager initialized!");
}

void AdsManager::RewardedVideoEnded() {
    // The lasting handlers run first and stay subscribed. Whatever they add to
    // OnRewardedVideoShown is dropped by the clearing that follows.
    if (!OnRewardedVideoShown_Lock.empty()) OnRewardedVideoShown_Lock.Raise();
    OnRewardedVideoShown = {};
}

void AdsManager::ShowBanner() {
    IAds* provider = Provider();
    if (!provider) return;
    Note("AdsManager ShowBanner!");
    provider->ShowBanner();
}

void AdsManager::HideBanner() {
    IAds* provider = Provider();
    if (!provider) return;
    Note("AdsManager HideBanner!");
    provider->HideBanner();
}

void AdsManager::ShowInterstitial(bool instantShow, std::optional<Callbacks> callback) {
    IAds* provider = Provider();
    if (!provider) return;
    if (!instantShow && !canShowInterstitial) return;
    Note(instantShow ? "AdsManager ShowInterstitial! Instant!" : "AdsManager ShowInterstitial!");
    AdsManager* facade = Instance.Get();
    // Queued before the provider is asked to show, so the stored count predates the play this
    // request may start, and that play finds the callback due.
    if (callback && facade) {
        facade->_interstitialShownCallbacks.push_back({std::move(*callback), IAds::InterstitialPlays()});
        provider->OnInterstitialPlayed.Subscribe(Callbacks::Handler::Of(&InvokeCallbacks));
    }
    provider->ShowInterstitial();
    // Without a facade nothing could end the interval, so it is not started.
    if (!instantShow && facade) StartInterstitialInterval(*facade);
}

void AdsManager::StartInterstitialInterval(AdsManager& facade) {
    // Cancelling first keeps a single delayed call pending. With 60 s between adverts, a start at
    // 100 s ends at 160 s; a restart at 130 s moves the end to 190 s.
    facade.CancelInvoke(kUpdateInterstitialAvailable);
    canShowInterstitial = false;
    interstitialAvailableAt = facade.time().time + facade.timeBetweenIntBanner;
    facade.Invoke(kUpdateInterstitialAvailable, facade.timeBetweenIntBanner,
                  [&facade] { facade.UpdateInterstitialAvailable(); });
}

void AdsManager::UpdateInterstitialAvailable() {
    canShowInterstitial = true;
    Note("AdsManager Can Show Interstitial!");
}

void AdsManager::InvokeCallbacks() {
    if (IAds* provider = adsScript.Get())
        provider->OnInterstitialPlayed.Unsubscribe(Callbacks::Handler::Of(&InvokeCallbacks));
    const Ref<AdsManager> facade = Instance;
    if (!facade) return;
    // The callbacks queued before this play began, in order; those a callback queues wait for the next play.
    // An error in a callback ends the run and leaves the whole queue in place.
    const unsigned long long play = IAds::InterstitialPlays();
    // A callback queued at count 4 is due in play 5, while one queued during play 5 stores 5 and
    // stays. Counts never fall along the queue, so the due ones form its front.
    const auto& queue = facade->_interstitialShownCallbacks;
    std::size_t due = 0;
    while (due < queue.size() && queue[due].queuedAtPlay < play) ++due;
    for (std::size_t i = 0; i < due; ++i) {
        // Copied out because a callback may queue another, and the growing vector could move its
        // elements while this one runs.
        const Callbacks callback = facade->_interstitialShownCallbacks[i].callback;
        callback.Raise();
        if (!facade) return;  // a callback destroyed the facade and its queue with it
    }
    auto& remaining = facade->_interstitialShownCallbacks;
    remaining.erase(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(due));
}

void AdsManager::ShowRewarded() {
    IAds* provider = Provider();
    if (!provider) return;
    Note("AdsManager ShowRewarded!");
    provider->ShowRewarded(OnRewardedVideoShown);
}

void AdsManager::ShowRewarded(std::optional<Callbacks> _onRewardedVideoShown) {
    // This comes before the provider check, so with autoUseRewardEvents on the callback runs even
    // when no advert can be shown.
    if (const AdsManager* facade = Instance.Get();
        _onRewardedVideoShown && facade && facade->autoUseRewardEvents)
        _onRewardedVideoShown->Raise();
    IAds* provider = Provider();
    if (!provider) return;
    Note("AdsManager ShowRewarded!");
    provider->ShowRewarded(_onRewardedVideoShown.value_or(Callbacks{}));
    // Pushes the next paced interstitial a full interval away from this advert; the overload
    // without a parameter leaves the interval alone.
    RestartInterstitialTimer();
}

void AdsManager::RestartInterstitialTimer() {
    AdsManager* facade = Instance.Get();
    if (!facade) return;
    StartInterstitialInterval(*facade);
    Note("AdsManager Restart Interstitial Timer!");
}

// Without a ready provider the request waits on OnAdsInitEvent, and InitAds carries it out.
void AdsManager::DisableAds() {
    Note("AdsManager DisableAds!");
    if (Provider())
        DelayedDisableAds();
    else
        OnAdsInitEvent += Callbacks::Handler::Of(&DelayedDisableAds);
}

void AdsManager::DelayedDisableAds() {
    Note("AdsManager Delayed DisableAds!");
    // Unsubscribing makes a waiting request run once, not again at each later initialisation.
    OnAdsInitEvent -= Callbacks::Handler::Of(&DelayedDisableAds);
    if (IAds* provider = adsScript.Get()) provider->DisableAds();
}

bool AdsManager::IsRewardedAvailable() {
    IAds* provider = Provider();
    if (!provider) return false;
    if (const AdsManager* facade = Instance.Get(); facade && facade->useLogging)
        Log::Info(std::string("AdsManager IsRewardedAvailable: ") +
                  (provider->IsRewardedAvailable() ? "True" : "False"));
    return provider->IsRewardedAvailable();
}

}  // namespace rc

/*
 * Runs one ad provider from SDK start-up to tear-down. Start gives the SDK its key and asks it to
 * initialise; the initialised event leads through OnSdkInitialized to InitAds, which registers the
 * provider with the facade and sets up the formats the facade has switched on. From then on SDK
 * events drive the work: a loaded banner is shown, and an interstitial or rewarded advert that
 * closes or fails leads to the next load. The shared flags, ids and waiting reward callback are
 * plain members without locks, which relies on events arriving on the main thread.
 */
#include "ads/AppLovinMediationManager.h"

#include <cstdlib>

#include "ads/AdsManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/adsdk/ConfigSecret.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

namespace {

// Adds a handler so that it stands in the list once, however often the set-up runs.
const auto kSubscribeOnce = [](auto& event, const auto& handler) {
    // Removal comes first: on a second set-up the list goes from one entry to none and back to
    // one, where a bare addition would leave two and run the handler twice for each event.
    event -= handler;
    event += handler;
};
const auto kUnsubscribe = [](auto& event, const auto& handler) { event -= handler; };

}  // namespace

void AppLovinMediationManager::Settings(SettingList<AppLovinMediationManager>& s) {
    s.Operation("ToggleBannerVisibility", &AppLovinMediationManager::ToggleBannerVisibility);
}

std::string AppLovinMediationManager::Configured(const char* environmentVariable) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and set-but-empty therefore both come out as an empty string.
    const char* value = std::getenv(environmentVariable);
    return value ? std::string(value) : std::string();
}

AdSandbox& AppLovinMediationManager::Sdk() const {
    return AdSandbox::Of(engine());
}

void AppLovinMediationManager::Note(std::string_view text) const {
    // Callers build their text before this test, so the string is made even when logging is off.
    // useLogging stays false until InitAds reads it from the facade, so earlier notes are dropped.
    if (useLogging) Log::Info(text);
}

// Set-up and tear-down walk the same list with a different visitor, so an event added here is both
// subscribed and unsubscribed. The handler is built afresh on each walk, so removal depends on two
// handlers for the same object and method comparing equal.
template <class Visit>
void AppLovinMediationManager::VisitBannerHandlers(AdSandbox& sdk, Visit visit) {
    using Self = AppLovinMediationManager;
    visit(sdk.OnBannerAdLoadedEvent, AdSandbox::AdEvent::Handler::Of(*this, &Self::OnBannerAdLoadedEvent));
    visit(sdk.OnBannerAdLoadFailedEvent,
          AdSandbox::LoadFailedEvent::Handler::Of(*this, &Self::OnBannerAdLoadFailedEvent));
}

template <class Visit>
void AppLovinMediationManager::VisitInterstitialHandlers(AdSandbox& sdk, Visit visit) {
    using Self = AppLovinMediationManager;
    visit(sdk.OnInterstitialLoadedEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnInterstitialLoadedEvent));
    visit(sdk.OnInterstitialLoadFailedEvent,
          AdSandbox::LoadFailedEvent::Handler::Of(*this, &Self::OnInterstitialFailedEvent));
    visit(sdk.OnInterstitialAdFailedToDisplayEvent,
          AdSandbox::DisplayFailedEvent::Handler::Of(*this, &Self::InterstitialFailedToDisplayEvent));
    visit(sdk.OnInterstitialHiddenEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnInterstitialDismissedEvent));
}

template <class Visit>
void AppLovinMediationManager::VisitRewardedHandlers(AdSandbox& sdk, Visit visit) {
    using Self = AppLovinMediationManager;
    visit(sdk.OnRewardedAdLoadedEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnRewardedAdLoadedEvent));
    visit(sdk.OnRewardedAdLoadFailedEvent,
          AdSandbox::LoadFailedEvent::Handler::Of(*this, &Self::OnRewardedAdFailedEvent));
    visit(sdk.OnRewardedAdFailedToDisplayEvent,
          AdSandbox::DisplayFailedEvent::Handler::Of(*this, &Self::OnRewardedAdFailedToDisplayEvent));
    visit(sdk.OnRewardedAdDisplayedEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnRewardedAdDisplayedEvent));
    visit(sdk.OnRewardedAdClickedEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnRewardedAdClickedEvent));
    visit(sdk.OnRewardedAdHiddenEvent,
          AdSandbox::AdEvent::Handler::Of(*this, &Self::OnRewardedAdDismissedEvent));
    visit(sdk.OnRewardedAdReceivedRewardEvent,
          AdSandbox::RewardEvent::Handler::Of(*this, &Self::OnRewardedAdReceivedRewardEvent));
}

// ---- Lifecycle -------------------------------------------------------------------------------------------

void AppLovinMediationManager::Awake() {
    // A later adapter that wakes takes the place of an earlier one here.
    Instance = this;
}

void AppLovinMediationManager::Start() {
    AdSandbox& sdk = Sdk();
    // Subscribed before InitializeSdk is called, so the answer cannot arrive while nobody is
    // listening.
    sdk.OnSdkInitializedEvent +=
        AdSandbox::InitializedEvent::Handler::Of(*this, &AppLovinMediationManager::OnSdkInitialized);
    // The facade's key is the one the scene or the run configured, so it initialises the SDK; the adapter's
    // own (from the environment) stands in when the facade has none.
    if (const AdsManager* facade = AdsManager::Instance.Get(); facade && !facade->sdkKey.empty())
        MaxSdkKey = facade->sdkKey.value;
    // The key has to be in place before initialisation, which is the call that uses it.
    sdk.SetSdkKey(MaxSdkKey);
    sdk.InitializeSdk();
}

void AppLovinMediationManager::OnDestroy() {
    // Looked up as a pointer rather than through Sdk(), because at tear-down the engine may no
    // longer have the system; then there is nothing left to unsubscribe from.
    AdSandbox* sdk = engine().GetSystem<AdSandbox>();
    if (!sdk) return;
    sdk->OnSdkInitializedEvent -=
        AdSandbox::InitializedEvent::Handler::Of(*this, &AppLovinMediationManager::OnSdkInitialized);
    // The three formats are visited whether or not they were set up. Handlers left behind would be
    // bound to a destroyed object.
    VisitBannerHandlers(*sdk, kUnsubscribe);
    VisitInterstitialHandlers(*sdk, kUnsubscribe);
    VisitRewardedHandlers(*sdk, kUnsubscribe);
}

void AppLovinMediationManager::OnSdkInitialized(const SdkConfiguration&) {
    // One set-up per adapter: a later initialised event answers another adapter's request.
    Sdk().OnSdkInitializedEvent -=
        AdSandbox::InitializedEvent::Handler::Of(*this, &AppLovinMediationManager::OnSdkInitialized);
    InitAds();
}

void AppLovinMediationManager::InitAds() {
    // Only the presence of the key counts, not its value: SwitchAdsOff stores 1, but a stored 0
    // would disable adverts just the same.
    adsDisabled = prefs().HasKey(noAdsPrefKey);
    Ref<AdsManager> facade = AdsManager::Instance;
    useLogging = facade && facade->useLogging;
    // Called even when there is no facade instance, and before the formats are set up, so the
    // facade knows its provider before the first load is requested.
    AdsManager::InitAds(*this);
    Note("MAX SDK Initialized");
    // The facade's settings say which formats to use, so without one no format is set up.
    if (!facade) return;
    if (facade->useNormalBanner) SetUpBanner(facade->bannerID.value);
    if (facade && facade->useInterstitialBanner) SetUpInterstitial(facade->interstitialID.value);
    if (facade && facade->useRewardBasedVideo) SetUpRewarded(facade->rewardedID.value);
}

// The facade's id replaces the configured one when the facade has one; an empty setting keeps the configured.
void AppLovinMediationManager::SetUpBanner(std::string_view facadeId) {
    // The view belongs to the caller, so its text is copied into the member, which the later show
    // and hide calls pass to the SDK.
    if (!facadeId.empty()) BannerAdUnitId = std::string(facadeId);
    AdSandbox& sdk = Sdk();
    sdk.CreateBanner(BannerAdUnitId, AdSandbox::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(BannerAdUnitId, Color::Clear());
    // Subscribing after CreateBanner loses no event, since the SDK delivers its events at the
    // start of a frame and not inside the call.
    VisitBannerHandlers(sdk, kSubscribeOnce);
}

void AppLovinMediationManager::SetUpInterstitial(std::string_view facadeId) {
    if (!facadeId.empty()) InterstitialAdUnitId = std::string(facadeId);
    VisitInterstitialHandlers(Sdk(), kSubscribeOnce);
    // The first load is started by hand; later ones follow from the dismissed and failure
    // handlers.
    LoadInterstitial();
}

void AppLovinMediationManager::SetUpRewarded(std::string_view facadeId) {
    if (!facadeId.empty()) RewardedAdUnitId = std::string(facadeId);
    VisitRewardedHandlers(Sdk(), kSubscribeOnce);
    LoadRewardedAd();
}

// ---- Operations ------------------------------------------------------------------------------------------

void AppLovinMediationManager::ShowBanner() {
    // The loaded handler calls this for every banner load, so a repeated load while the banner is
    // up does nothing. With adverts disabled, a banner that finishes loading stays hidden.
    if (isBannerShowing || adsDisabled) return;
    Sdk().ShowBanner(BannerAdUnitId);
    isBannerShowing = true;
}

void AppLovinMediationManager::HideBanner() {
    if (!isBannerShowing) return;
    Sdk().HideBanner(BannerAdUnitId);
    isBannerShowing = false;
}

void AppLovinMediationManager::ToggleBannerVisibility() {
    if (isBannerShowing)
        Sdk().HideBanner(BannerAdUnitId);
    else
        Sdk().ShowBanner(BannerAdUnitId);
    isBannerShowing = !isBannerShowing;
}

void AppLovinMediationManager::ShowInterstitial() {
    // adsDisabled is tested only when showing; the loads triggered by events go on regardless of
    // it.
    AdSandbox& sdk = Sdk();
    if (sdk.IsInterstitialReady(InterstitialAdUnitId) && !adsDisabled)
        sdk.ShowInterstitial(InterstitialAdUnitId);
}

void AppLovinMediationManager::ShowRewarded(const Callbacks& rewardCallback) {
    AdSandbox& sdk = Sdk();
    // When nothing is ready the callback is dropped without being run or stored.
    if (!sdk.IsRewardedAdReady(RewardedAdUnitId)) return;
    // Stored before the show call, so the reward event finds it whenever it comes.
    currentRewardCallback = rewardCallback;
    sdk.ShowRewardedAd(RewardedAdUnitId);
}

bool AppLovinMediationManager::IsRewardedAvailable() {
    return Sdk().IsRewardedAdReady(RewardedAdUnitId);
}

void AppLovinMediationManager::DisableAds() {
    // The flag is stored even when the routine cannot run (an inactive object): a purchase is never lost.
    if (sceneObject().activeInHierarchy()) {
        StartRoutine("RemoveAds", RemoveAds());
    } else {
        // Without the routine both steps run at once, so there is no wait for the end of the
        // frame.
        SwitchAdsOff();
        HideBanner();
    }
}

Routine AppLovinMediationManager::RemoveAds() {
    SwitchAdsOff();
    // The flag is set before this wait, so ShowBanner already refuses during the rest of the frame
    // in which the banner is still up.
    co_await EndOfFrame();
    HideBanner();
}

void AppLovinMediationManager::SwitchAdsOff() {
    Note("AppLovin RemoveAds!");
    adsDisabled = true;
    prefs().SetInt(noAdsPrefKey, 1);
}

void AppLovinMediationManager::LoadInterstitial() {
    Sdk().LoadInterstitial(InterstitialAdUnitId);
}

void AppLovinMediationManager::LoadRewardedAd() {
    Sdk().LoadRewardedAd(RewardedAdUnitId);
}

// ---- SDK events ------------------------------------------------------------------------------------------

void AppLovinMediationManager::OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    Note("Banner ad loaded! " + ConfigSecret::Mask(adUnitId));
    // Creating the banner does not show it; this is where it first appears.
    ShowBanner();
}

void AppLovinMediationManager::OnBannerAdLoadFailedEvent(const std::string& adUnitId, const AdError& error) {
    Note("Banner ad failed to load! " + ConfigSecret::Mask(adUnitId) + "|" + error.CodeName());
    HideBanner();
}

void AppLovinMediationManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    Note("Interstitial loaded");
}

void AppLovinMediationManager::OnInterstitialFailedEvent(const std::string&, const AdError& error) {
    Note("Interstitial failed to load with error code: " + error.CodeName());
    // The wait spaces out the attempts: a load that keeps failing is asked for once every
    // kLoadRetryDelay seconds instead of in a tight loop.
    Invoke("LoadInterstitial", kLoadRetryDelay, [this] { LoadInterstitial(); });
}

void AppLovinMediationManager::InterstitialFailedToDisplayEvent(const std::string&, const AdError& error,
                                                                const AdInfo&) {
    Note("Interstitial failed to display with error code: " + error.CodeName());
    // No delay here, because it was the display that failed; if this new load fails too,
    // OnInterstitialFailedEvent adds the wait.
    LoadInterstitial();
}

void AppLovinMediationManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    Note("Interstitial dismissed");
    // The next load is requested before the callbacks run, so an error in one of them cannot stop
    // the supply of interstitials.
    LoadInterstitial();
    // The interstitial has played: the facade's queued callbacks may run.
    OnInterstitialPlayedInvoke();
}

void AppLovinMediationManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    Note("Rewarded ad loaded");
}

void AppLovinMediationManager::OnRewardedAdFailedEvent(const std::string&, const AdError& error) {
    Note("Rewarded ad failed to load with error code: " + error.CodeName());
    Invoke("LoadRewardedAd", kLoadRetryDelay, [this] { LoadRewardedAd(); });
}

void AppLovinMediationManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& error,
                                                                const AdInfo&) {
    Note("Rewarded ad failed to display with error code: " + error.CodeName());
    LoadRewardedAd();
}

void AppLovinMediationManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Note("Rewarded ad displayed");
}

void AppLovinMediationManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    Note("Rewarded ad clicked");
}

void AppLovinMediationManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    Note("Rewarded ad dismissed");
    LoadRewardedAd();
    // An advert closed without a reward leaves its callback waiting, and this drops it.
    currentRewardCallback = {};
    RewardedAdCompleteEvent();
}

void AppLovinMediationManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&,
                                                               const AdInfo&) {
    Note("Rewarded ad received reward");
    // Taken out before it runs, so that an error in a handler cannot leave it to run a second time.
    const Callbacks reward = std::exchange(currentRewardCallback, {});
    if (!reward.empty()) reward.Raise();
    RewardedAdCompleteEvent();
}

}  // namespace rc

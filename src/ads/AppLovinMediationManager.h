#pragma once

#include <string>
#include <string_view>

#include "ads/IAds.h"
#include "platform/adsdk/AdError.h"
#include "platform/adsdk/AdInfo.h"
#include "platform/adsdk/AdReward.h"
#include "platform/adsdk/SdkConfiguration.h"
#include "platform/core/Ref.h"
#include "platform/scene/Routine.h"

namespace rc {

class AdSandbox;

// The game's advertising provider: drives the ad-mediation SDK (the engine's AdSandbox), hands itself to the
// facade once the SDK is ready, sets up the formats the facade asks for, keeps interstitial and rewarded
// adverts loaded (a failed load is retried after 3 seconds, every time), turns the SDK's rewarded events into
// the facade's callbacks, and keeps the stored no-adverts flag.
//
// The SDK key and ad unit ids are configuration: the facade's settings when they are set, otherwise the
// environment (ROCKETCITY_ADS_SDK_KEY, ROCKETCITY_ADS_BANNER_ID, ROCKETCITY_ADS_INTERSTITIAL_ID,
// ROCKETCITY_ADS_REWARDED_ID). They are never logged in full.
//
// SDK events run their handlers where the SDK delivers them: on the main thread at the start of a frame.
class AppLovinMediationManager : public IAds, public Singleton<AppLovinMediationManager> {
public:
    static constexpr double kLoadRetryDelay = 3;
    static void Settings(SettingList<AppLovinMediationManager>& s);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitAds() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(const Callbacks& rewardCallback) override;
    void DisableAds() override;
    bool IsRewardedAvailable() override;

protected:
    std::string MaxSdkKey = Configured("ROCKETCITY_ADS_SDK_KEY");
    std::string BannerAdUnitId = Configured("ROCKETCITY_ADS_BANNER_ID");
    std::string InterstitialAdUnitId = Configured("ROCKETCITY_ADS_INTERSTITIAL_ID");
    std::string RewardedAdUnitId = Configured("ROCKETCITY_ADS_REWARDED_ID");

private:
    std::string noAdsPrefKey = "ApplovinNoAds";
    bool adsDisabled = false;
    bool isBannerShowing = false;
    bool useLogging = false;
    Callbacks currentRewardCallback;

    static std::string Configured(const char* environmentVariable);
    AdSandbox& Sdk() const;
    void Note(std::string_view text) const;
    // Calls visit(event, handler) for each SDK event of a format and this adapter's handler of it.
    template <class Visit>
    void VisitBannerHandlers(AdSandbox& sdk, Visit visit);
    template <class Visit>
    void VisitInterstitialHandlers(AdSandbox& sdk, Visit visit);
    template <class Visit>
    void VisitRewardedHandlers(AdSandbox& sdk, Visit visit);

    void OnSdkInitialized(const SdkConfiguration& configuration);
    void SetUpBanner(std::string_view facadeId);
    void SetUpInterstitial(std::string_view facadeId);
    void SetUpRewarded(std::string_view facadeId);

    void LoadInterstitial();
    void LoadRewardedAd();
    void ToggleBannerVisibility();
    Routine RemoveAds();
    void SwitchAdsOff();

    void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const AdError& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const AdError& error,
                                          const AdInfo& info);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdError& error,
                                          const AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward,
                                         const AdInfo& info);
};

}  // namespace rc

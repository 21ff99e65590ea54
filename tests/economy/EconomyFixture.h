#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "economy/DateTimeCode.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/TextLabel.h"
#include "support/AdsClassState.h"
#include "support/EngineFixture.h"
#include "support/SteadyAdProfile.h"

namespace rc::testing {

// A fresh engine whose clock starts at a fixed moment, with the ads facade's class-wide state cleared and
// sound clips long enough that every sound played in a test is still playing at its end.
class EconomyFixture : public EngineFixture {
protected:
    // 2026-03-01 12:00:00 UTC.
    static constexpr int64_t kStart = DateTime::kUnixEpochTicks + 1'772'366'400LL * DateTime::kTicksPerSecond;

    EconomyFixture() { options.clockStart = kStart; }

    AdsClassState adsState;

    static std::shared_ptr<const AudioClip> Clip(std::string name) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->length = 1000;
        clip->channels = 1;
        clip->frequency = 22050;
        clip->bitsPerSample = 16;
        return clip;
    }

    // Sounds of that clip started and still playing.
    int Played(std::string_view clipName) const {
        int n = 0;
        for (const AudioMixer::Voice& v : AudioMixer::Of(*engine).Voices())
            if (v.clipName() == clipName) ++n;
        return n;
    }

    TextLabel& MakeLabel(std::string name, SceneObject* parent = nullptr) {
        return engine->CreateObject(std::move(name), parent ? &parent->transform() : nullptr)
            .AddComponent<TextLabel>();
    }
    SceneObject& MakeHidden(std::string name) {
        SceneObject& o = engine->CreateObject(std::move(name));
        o.SetActive(false);
        return o;
    }

    // The facade and its provider over a sandbox that fills and is watched every time: initialised after
    // 0.5 s, adverts loaded 1 s later, each playing 5 s with the reward at 3 s.
    AdSandbox& MakeAds(bool useRewardBasedVideo = true, AdSandboxProfile profile = SteadyAdProfile()) {
        AdSandbox& sdk = AdSandbox::Configure(*engine, profile);
        SceneObject& o = engine->CreateObject("Ads");
        o.AddComponent<AdsManager>([&](AdsManager& m) {
            m.useRewardBasedVideo = useRewardBasedVideo;
            m.useNormalBanner = false;
            m.useInterstitialBanner = false;
            m.SetKeys("", "", "00000000000000d3", std::string(AdSandbox::kSdkKeyLength, 'k'));
        });
        o.AddComponent<AppLovinMediationManager>();
        return sdk;
    }
    // Steps until a rewarded advert is ready (at most 5 s).
    void StepUntilRewardedReady() {
        for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Step();
        ASSERT_TRUE(AdsManager::IsRewardedAvailable());
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }

    PreferenceStore& Prefs() { return engine->prefs(); }
};

}  // namespace rc::testing

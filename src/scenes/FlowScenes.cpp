#include "scenes/FlowScenes.h"

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "flow/LoadLevelOnClickAsync.h"
#include "flow/LoadingScreen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace rc {

LoadingScreen& BuildLoadingScreen(Engine& engine) {
    SceneObject& root = engine.CreateObject("LoadingScreen");
    SceneObject& panel = engine.CreateObject("LoadingPanel", &root.transform());
    panel.AddComponent<Image>().color = Color(0, 0, 0, 0.85f);
    SceneObject& labelObject = engine.CreateObject("LoadingLabel", &panel.transform());
    TextLabel& label = labelObject.AddComponent<TextLabel>();
    label.fontSize = 32;
    return root.AddComponent<LoadingScreen>([&](LoadingScreen& s) {
        s.dontDestroy = true;
        s.loadingScreen = &panel;
        s.loadingLabel = &label;
    });
}

SceneObject& BuildAdsServices(Engine& engine) {
    SceneObject& ads = engine.CreateObject("Ads");
    // The adapter sits on the facade's object, so it survives with it and goes with a later copy.
    ads.AddComponent<AdsManager>([](AdsManager& m) {
        m.dntDestroyOnLoad = true;
        m.useRewardBasedVideo = true;  // the shop's locks and hourly rewards offer rewarded adverts
    });
    ads.AddComponent<AppLovinMediationManager>();
    return ads;
}

SceneObject& BuildBackButton(Engine& engine, const char* sceneName) {
    SceneObject& back = engine.CreateObject("BackButton");
    back.AddComponent<TextLabel>().text = "Back";
    LoadLevelOnClickAsync& load = back.AddComponent<LoadLevelOnClickAsync>();
    load.levelName = sceneName;
    back.AddComponent<Button>().AddOperation(load, "OnClick");
    return back;
}

}  // namespace rc

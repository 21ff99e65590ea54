#include "scenes/FlowScenes.h"

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "flow/LoadingScreen.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowNames.h"
#include "scenes/SceneWidgets.h"

namespace rc {

namespace {
constexpr int kLoadingPanelOrder = 100;
}  // namespace

LoadingScreen& BuildLoadingScreen(Engine& engine) {
    SceneObject& root = engine.CreateObject("LoadingScreen");
    SceneObject& panel = engine.CreateObject("LoadingPanel", &root.transform());
    // A dimming veil over the whole screen (larger than any screen at any interface scale) and the label
    // low in the middle of the screen, clear of the scenes' own widgets.
    panel.AddComponent<Image>().color = Color(0, 0, 0, 0.85f);
    SceneWidgets::Place(panel, {640, 400}, {8000, 8000});
    // Over every scene's own widgets (it is made once and kept, so it comes first in widget order).
    panel.GetComponent<ScreenRect>()->sortingOrder = kLoadingPanelOrder;
    TextLabel& label = SceneWidgets(engine).Label("LoadingLabel", &panel, "");
    label.fontSize = 32;
    label.alignment = TextAlignment::Center;
    SceneWidgets::Place(label.sceneObject(), {640, 740}, {600, 50});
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

namespace {

// The orthographic view of a backdrop picture on `o`, the picture as a child in front of it.
Camera& AddBackdropView(Engine& engine, SceneObject& o, const char* sprite) {
    Camera& camera = o.AddComponent<Camera>([](Camera& c) {
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = Color::FromBytes(0x2b, 0x32, 0x45);  // the art's slate
        c.orthographic = true;
        c.orthographicSize = 4;  // 100 of the picture's pixels to a unit
    });
    SceneObject& backdrop = engine.CreateObject("Backdrop", &o.transform());
    backdrop.transform().localPosition = {0, 0, 10};
    backdrop.AddComponent<SpriteRenderer>().sprite = sprite;
    return camera;
}

}  // namespace

Camera& BuildBackdrop(Engine& engine, const char* sprite) {
    SceneObject& o = engine.CreateObject("Main Camera");
    o.tag = "MainCamera";
    return AddBackdropView(engine, o, sprite);
}

Camera& BuildScreenBackdrop(Engine& engine, SceneObject& screen, const char* sprite, float depth) {
    constexpr float kBelowTheScene = -10000;
    SceneObject& o = engine.CreateObject("BackdropCamera", &screen.transform());
    o.transform().SetPosition({0, kBelowTheScene, 0});
    Camera& camera = AddBackdropView(engine, o, sprite);
    camera.depth = depth;
    const int layer = engine.layers.NameToLayer("UI");
    camera.cullingMask = 1 << layer;
    for (Transform* child : o.transform().children()) child->sceneObject().layer = layer;
    return camera;
}

SceneObject& BuildBackButton(Engine& engine, const char* sceneName) {
    return SceneWidgets(engine)
        .SceneButton(flow_names::kBackButton, nullptr, "Back", sceneName)
        .sceneObject();
}

}  // namespace rc

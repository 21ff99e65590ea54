#include "scenes/MenuScene.h"

#include "flow/OpenUrl.h"
#include "flow/SceneTime.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"
#include "scenes/SceneWidgets.h"

namespace rc {

namespace {

struct MenuEntry {
    const char* object;
    const char* scene;
    const char* caption;
};

constexpr MenuEntry kEntries[] = {
    {"MissionButton", "mission", "Mission"},
    {"MissionDistanceButton", "mission-distance", "Distance mission"},
    {"Mission2dButton", "mission-2d", "2D mission"},
    {"ShopButton", "shop", "Shop"},
    {"DemoButton", "demo", "Metro station"},
    {"DesignerButton", "designer", "City designer"},
    {"ScreenshotsButton", "screenshots", "Screenshots"},
};

constexpr const char* kWebPage = "https://www.example.com/rocketcity";

}  // namespace

void BuildMenuScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildLoadingScreen(engine);

    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;

    const SceneWidgets widgets(engine);
    SceneObject& menu = engine.CreateObject("Menu");
    widgets.Label("Title", &menu, "rocketcity");
    for (const MenuEntry& entry : kEntries) {
        Button& item = widgets.SceneButton(entry.object, &menu, entry.caption, entry.scene);
        // A scene that is not part of this build has no button.
        if (!engine.sceneRegistry().Find(entry.scene)) item.sceneObject().SetActive(false);
    }
    SceneObject& web = widgets.Child("WebsiteButton", &menu);
    web.AddComponent<TextLabel>().text = "Website";
    OpenUrl& url = web.AddComponent<OpenUrl>();
    url.andoidURL = url.iosURL = url.wp8URL = kWebPage;
    web.AddComponent<Button>().AddOperation(url, "OnClick");
}

}  // namespace rc

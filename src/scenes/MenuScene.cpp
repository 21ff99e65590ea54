#include "scenes/MenuScene.h"

#include "flow/LoadLevelOnClickAsync.h"
#include "flow/OpenUrl.h"
#include "flow/SceneTime.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"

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

    SceneObject& menu = engine.CreateObject("Menu");
    engine.CreateObject("Title", &menu.transform()).AddComponent<TextLabel>().text = "rocketcity";
    for (const MenuEntry& entry : kEntries) {
        SceneObject& item = engine.CreateObject(entry.object, &menu.transform());
        item.AddComponent<TextLabel>().text = entry.caption;
        LoadLevelOnClickAsync& load = item.AddComponent<LoadLevelOnClickAsync>();
        load.levelName = entry.scene;
        item.AddComponent<Button>().AddOperation(load, "OnClick");
        // A scene that is not part of this build has no button.
        if (!engine.sceneRegistry().Find(entry.scene)) item.SetActive(false);
    }
    SceneObject& web = engine.CreateObject("WebsiteButton", &menu.transform());
    web.AddComponent<TextLabel>().text = "Website";
    OpenUrl& url = web.AddComponent<OpenUrl>();
    url.andoidURL = url.iosURL = url.wp8URL = kWebPage;
    web.AddComponent<Button>().AddOperation(url, "OnClick");
}

}  // namespace rc

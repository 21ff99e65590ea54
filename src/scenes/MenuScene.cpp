#include "scenes/MenuScene.h"

#include "flow/OpenUrl.h"
#include "flow/SceneTime.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"
#include "scenes/MenuNames.h"
#include "scenes/SceneWidgets.h"

namespace rc {

namespace {

struct MenuEntry {
    std::string_view object;
    const char* scene;
    const char* caption;
};

constexpr MenuEntry kEntries[] = {
    {menu_names::kMissionButton, "mission", "Mission"},
    {menu_names::kMissionDistanceButton, "mission-distance", "Distance mission"},
    {menu_names::kMission2dButton, "mission-2d", "2D mission"},
    {menu_names::kShopButton, "shop", "Shop"},
    {menu_names::kDemoButton, "demo", "Metro station"},
    {menu_names::kDesignerButton, "designer", "City designer"},
    {menu_names::kScreenshotsButton, "screenshots", "Screenshots"},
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
    SceneObject& web = widgets.Child(menu_names::kWebsiteButton, &menu);
    web.AddComponent<TextLabel>().text = "Website";
    OpenUrl& url = web.AddComponent<OpenUrl>();
    url.andoidURL = url.iosURL = url.wp8URL = kWebPage;
    web.AddComponent<Button>().AddOperation(url, "OnClick");
}

}  // namespace rc

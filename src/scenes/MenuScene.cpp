#include "scenes/MenuScene.h"

#include <vector>

#include "flow/OpenUrl.h"
#include "flow/SceneTime.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/SpriteWidget.h"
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

// The buttons in two columns under the title, as a block about the screen's middle, so that on a screen of
// another shape they stay together (the interface's scale fits the block to a smaller screen).
void LayOutButtons(const std::vector<SceneObject*>& buttons) {
    constexpr Vector2 kSize{300, 88};
    constexpr float kColumnGap = 340, kRowGap = 104, kTop = 290;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SceneObject& o = *buttons[i];
        if (auto* caption = o.GetComponent<TextLabel>()) caption->fontSize = 24;
        // A last button alone in its row sits in the middle.
        const bool alone = i + 1 == buttons.size() && buttons.size() % 2 == 1;
        const float x = alone ? 0 : (i % 2 == 0 ? -kColumnGap / 2 : kColumnGap / 2);
        const float y = kTop + kRowGap * static_cast<float>(i / 2) - SceneWidgets::kLayoutHeight / 2;
        o.AddComponent<ScreenRect>([&](ScreenRect& r) {
            r.position = {x, -y};  // y up from the middle
            r.size = kSize;
        });
    }
}

}  // namespace

void BuildMenuScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildLoadingScreen(engine);
    BuildBackdrop(engine, "menu_background");

    const SceneWidgets widgets(engine);
    SceneObject& menu = engine.CreateObject("Menu");
    // The game's name on its plate (the plate first, so the name is drawn over it).
    SceneObject& title = widgets.Child("Title", &menu);
    title.AddComponent<SpriteWidget>().spriteName = "title_banner";
    title.AddComponent<TextLabel>([](TextLabel& l) {
        l.text = "rocketcity";
        l.fontSize = 56;
        l.alignment = TextAlignment::Center;
    });
    SceneWidgets::Place(title, {640, 130}, {560, 120});

    std::vector<SceneObject*> shown;
    for (const MenuEntry& entry : kEntries) {
        Button& item = widgets.SceneButton(entry.object, &menu, entry.caption, entry.scene);
        // A scene that is not part of this build has no button.
        if (!engine.sceneRegistry().Find(entry.scene))
            item.sceneObject().SetActive(false);
        else
            shown.push_back(&item.sceneObject());
    }
    SceneObject& web = widgets.Child(menu_names::kWebsiteButton, &menu);
    web.AddComponent<SpriteWidget>().spriteName = "button";
    web.AddComponent<TextLabel>().text = "Website";
    OpenUrl& url = web.AddComponent<OpenUrl>();
    url.andoidURL = url.iosURL = url.wp8URL = kWebPage;
    web.AddComponent<Button>().AddOperation(url, "OnClick");
    shown.push_back(&web);
    LayOutButtons(shown);
}

}  // namespace rc

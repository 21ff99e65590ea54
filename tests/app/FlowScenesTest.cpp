#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "flow/LoadingScreen.h"
#include "mission/RLGame.h"
#include "mission/RLSelect.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetLayout.h"
#include "scenes/BootScene.h"
#include "scenes/GameScenes.h"
#include "scenes/MenuScene.h"
#include "support/AdsClassState.h"

namespace rc {
namespace {

// A mission's game over leaves time stopped; the flow's scenes start it again when they are built.
TEST(FlowScenesTest, ScenesThatNeedTimeStartItAgainAfterAGameOver) {
    for (const char* name : {"boot", "menu", "screenshots"}) {
        rc::testing::AdsClassState adsState;
        Engine::Options o;
        o.scenes = &GameScenes();
        Engine engine(o);
        engine.time.timeScale = 0;
        ASSERT_TRUE(engine.LoadSceneNow(name)) << name;
        EXPECT_FLOAT_EQ(engine.time.timeScale, 1) << name;
    }
}

// The menu offers the scenes the build has, and only those.
TEST(FlowScenesTest, TheMenuShowsAButtonOnlyForRegisteredScenes) {
    SceneRegistry scenes;
    scenes.Add({"menu", 1, BuildMenuScene, ""});
    scenes.Add({"shop", 5, [](Engine&) {}, ""});
    Engine::Options o;
    o.scenes = &scenes;
    Engine engine(o);
    engine.LoadSceneNow("menu");
    auto shown = [&](const char* button) {
        for (SceneObject* obj : engine.AllObjects())
            if (obj->name == button) return obj->activeInHierarchy();
        ADD_FAILURE() << "no " << button;
        return false;
    };
    EXPECT_TRUE(shown("ShopButton"));
    EXPECT_TRUE(shown("WebsiteButton"));
    for (const char* hidden : {"MissionButton", "MissionDistanceButton", "Mission2dButton", "DemoButton",
                               "DesignerButton", "ScreenshotsButton"})
        EXPECT_FALSE(shown(hidden)) << hidden;
}

// On screens of a phone's, a tablet's and the reference shape, at the scale that fits the layout, the menu's
// buttons form one block centred across the screen, under the title, all on the screen and none over
// another.
TEST(FlowScenesTest, TheMenusButtonsStayACentredBlockUnderTheTitleOnEveryShape) {
    const struct { int width, height; } screens[] = {{1280, 800}, {2340, 1080}, {1024, 768}, {800, 360}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        rc::testing::AdsClassState adsState;
        Engine::Options o;
        o.scenes = &GameScenes();
        o.screenWidth = size.width;
        o.screenHeight = size.height;
        Engine engine(o);
        engine.screen.interfaceScale =
            WidgetLayout::FitScale(static_cast<float>(size.width), static_cast<float>(size.height));
        ASSERT_TRUE(engine.LoadSceneNow("menu"));
        std::vector<Rect> buttons;
        Rect title{};
        for (const WidgetLayout::Entry& e : WidgetLayout::Compute(engine)) {
            if (dynamic_cast<const Button*>(e.widget)) buttons.push_back(e.rect);
            if (e.widget->sceneObject().name == "Title") title = e.rect;
        }
        ASSERT_EQ(buttons.size(), 8u);
        float left = 1e9f, right = -1e9f;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect& b = buttons[i];
            EXPECT_GE(b.x, 0);
            EXPECT_LE(b.xMax(), static_cast<float>(size.width));
            EXPECT_GE(b.y, title.yMax()) << "button " << i << " reaches up into the title";
            EXPECT_LE(b.yMax(), static_cast<float>(size.height));
            for (size_t j = 0; j < i; ++j) {
                const Rect& c = buttons[j];
                EXPECT_FALSE(b.x < c.xMax() && c.x < b.xMax() && b.y < c.yMax() && c.y < b.yMax())
                    << "buttons " << j << " and " << i << " overlap";
            }
            left = std::min(left, b.x);
            right = std::max(right, b.xMax());
        }
        EXPECT_NEAR((left + right) / 2, size.width / 2.0f, 1);
        EXPECT_NEAR(title.center().x, size.width / 2.0f, 1);
        EXPECT_GT(title.height, 0);
    }
}

// Entered from the boot scene, the menu keeps boot's loading screen and ads; its own copy goes.
TEST(FlowScenesTest, BootHandsItsLastingServicesOnToTheMenu) {
    rc::testing::AdsClassState adsState;
    Engine::Options o;
    o.scenes = &GameScenes();
    o.loadTime = 0.2;
    Engine engine(o);
    engine.LoadSceneNow("boot");
    engine.Step(1.0 / 60);
    LoadingScreen* bootScreen = LoadingScreen::Instance.Get();
    ASSERT_NE(bootScreen, nullptr);
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    ASSERT_EQ(engine.activeSceneName(), "menu");
    EXPECT_EQ(LoadingScreen::Instance.Get(), bootScreen);
    EXPECT_EQ(engine.FindObjectsOfType<LoadingScreen>(true).size(), 1u);
    EXPECT_NE(engine.Find("Ads"), nullptr);
    EXPECT_NE(engine.Find("WebsiteButton"), nullptr);
    engine.Shutdown();
}

// Every visible part under `o` as "path position scale material", depth first; `skip` names a subtree left
// out.
void Parts(const SceneObject& o, const std::string& path, const std::string& skip,
           std::vector<std::string>& out) {
    for (const Transform* t : o.transform().children()) {
        const SceneObject& child = t->sceneObject();
        if (child.name == skip) continue;
        const std::string at = path + "/" + child.name;
        if (const auto* r = child.GetComponent<MeshRenderer>()) {
            std::ostringstream line;
            line << at << " " << t->localPosition << " " << t->localScale << " " << r->sharedMaterial()->name;
            out.push_back(line.str());
        }
        Parts(child, at, skip, out);
    }
}

// Pixels of a livery texture, row by row.
std::vector<Color> Pixels(const Texture2D& t) {
    std::vector<Color> out;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) out.push_back(t.GetPixel(x, y));
    return out;
}

// The screenshots photograph the mission's own launcher truck, built by the same parts, once in each of the
// liveries the mission's carousel offers, each truck showing its livery on the "Topol" parts.
TEST(FlowScenesTest, TheScreenshotsTrucksAreTheMissionsTruckInEachLivery) {
    rc::testing::AdsClassState adsState;
    Engine::Options o;
    o.scenes = &GameScenes();
    Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("mission"));
    const RLGame* game = engine.FindObjectOfType<RLGame>();
    ASSERT_NE(game, nullptr);
    const SceneObject* missionTruck = nullptr;
    for (const SceneObject* any : engine.AllObjects())  // the world starts switched off
        if (any->name == "Truck") missionTruck = any;
    ASSERT_NE(missionTruck, nullptr);
    std::vector<std::string> missionParts;
    Parts(*missionTruck, "", "Arrow",
          missionParts);  // the target arrow is the mission's, not the truck's look
    for (const char* part : {"/Cab ", "/Bed ", "/Launcher/SupportFL ", "/Launcher/SupportRR ",
                             "/Launcher/Rail/RailBeam ", "/Launcher/Rail/Rocket/RocketBody "})
        EXPECT_TRUE(std::any_of(missionParts.begin(), missionParts.end(), [&](const std::string& p) {
            return p.starts_with(part);
        })) << part;
    std::vector<std::vector<Color>> liveries;
    for (const auto& texture : game->topolTexture) liveries.push_back(Pixels(*texture));
    ASSERT_EQ(liveries.size(), 3u);

    ASSERT_TRUE(engine.LoadSceneNow("screenshots"));
    const char* names[] = {"Truck_Desert", "Truck_Forest", "Truck_Arctic"};
    for (int i = 0; i < 3; ++i) {
        const SceneObject* truck = nullptr;
        for (const SceneObject* any : engine.AllObjects())
            if (any->name == names[i]) truck = any;
        ASSERT_NE(truck, nullptr) << names[i];
        EXPECT_FALSE(truck->activeSelf()) << names[i];
        std::vector<std::string> parts;
        Parts(*truck, "", "", parts);
        EXPECT_EQ(parts, missionParts) << names[i];
        const SceneObject* cab = nullptr;
        for (const Transform* t : truck->transform().children())
            if (t->sceneObject().name == "Cab") cab = &t->sceneObject();
        ASSERT_NE(cab, nullptr) << names[i];
        const auto texture = cab->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture();
        ASSERT_NE(texture, nullptr) << names[i];
        EXPECT_EQ(Pixels(*texture), liveries[static_cast<std::size_t>(i)]) << names[i];
    }
    EXPECT_NE(liveries[0], liveries[1]);
    EXPECT_NE(liveries[1], liveries[2]);
}

// The launcher choice shows its backdrop through a camera of its own, drawn over the mission's cameras and
// seeing only the picture; it goes with the choice, so driving draws with the mission's cameras alone.
TEST(FlowScenesTest, TheLauncherChoicesBackdropGoesWithIt) {
    rc::testing::AdsClassState adsState;
    Engine::Options o;
    o.scenes = &GameScenes();
    Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("mission"));
    auto cameras = [&] {
        std::vector<const Camera*> out;
        for (const SceneObject* any : engine.AllObjects())
            if (const Camera* c = any->GetComponent<Camera>(); c && c->enabled() && any->activeInHierarchy())
                out.push_back(c);
        return out;
    };
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
    std::vector<const Camera*> choosing = cameras(), mission;
    const Camera* backdrop = nullptr;
    for (const Camera* c : choosing)
        if (c->sceneObject().name == "BackdropCamera")
            backdrop = c;
        else
            mission.push_back(c);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_FALSE(mission.empty());
    for (const Camera* c : mission) EXPECT_GT(backdrop->depth, c->depth) << c->sceneObject().name;
    EXPECT_EQ(backdrop->cullingMask & (1 << Layers::kDefault), 0) << "it sees only its picture";

    RLSelect* select = engine.FindObjectOfType<RLSelect>();
    ASSERT_NE(select, nullptr);
    select->Load();
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(cameras(), mission);
}

}  // namespace
}  // namespace rc

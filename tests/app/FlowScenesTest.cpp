#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdsManager.h"
#include "flow/LoadingScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "scenes/BootScene.h"
#include "scenes/GameScenes.h"
#include "scenes/MenuScene.h"

namespace rc {
namespace {

// A mission's game over leaves time stopped; the flow's scenes start it again when they are built.
TEST(FlowScenesTest, ScenesThatNeedTimeStartItAgainAfterAGameOver) {
    for (const char* name : {"boot", "menu", "screenshots"}) {
        AdsManager::ResetClassState();
        Engine::Options o;
        o.scenes = &GameScenes();
        Engine engine(o);
        engine.time.timeScale = 0;
        ASSERT_TRUE(engine.LoadSceneNow(name)) << name;
        EXPECT_FLOAT_EQ(engine.time.timeScale, 1) << name;
    }
    AdsManager::ResetClassState();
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

// Entered from the boot scene, the menu keeps boot's loading screen and ads; its own copy goes.
TEST(FlowScenesTest, BootHandsItsLastingServicesOnToTheMenu) {
    AdsManager::ResetClassState();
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
    AdsManager::ResetClassState();
}

}  // namespace
}  // namespace rc

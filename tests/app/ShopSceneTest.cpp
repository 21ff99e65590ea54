/*
 * Builds the shop scene inside the test process and checks its menu button and its first-open
 * state. Whether the button works depends on the scene registry, so SetUp only prepares the
 * options, and the engine comes into being when a test passes its registry to Start.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "app/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scenes/AutoplayDriver.h"
#include "scenes/ShopScene.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class ShopSceneTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        AdsManager::ResetClassState();
        options.clockStart = DateTime::kUnixEpochTicks;
    }
    void TearDown() override {
        // The engine goes first, so that the class-wide advert state is reset after the scene's
        // objects can no longer touch it.
        EngineFixture::TearDown();
        AdsManager::ResetClassState();
    }
    void Start(const SceneRegistry& scenes) {
        options.scenes = &scenes;
        EngineFixture::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("shop"));
        Step();
    }
};

TEST_F(ShopSceneTest, TheMenuButtonLoadsTheMenuOnceTheGameHasOne) {
    SceneRegistry scenes;
    scenes.Add({"shop", 5, BuildShopScene, ""});
    scenes.Add({"menu", 1, [](Engine& e) { e.CreateObject("Menu"); }, ""});
    Start(scenes);
    ASSERT_TRUE(AutoplayDriver::Click(*engine, "MenuButton"));
    // The click only sets the change of scene going; the steps give it time to complete before the
    // active scene is read.
    Step(60);
    EXPECT_EQ(engine->activeSceneName(), "menu");
}

TEST_F(ShopSceneTest, WithoutAMenuTheMenuButtonCannotBePressed) {
    SceneRegistry scenes;
    scenes.Add({"shop", 5, BuildShopScene, ""});
    Start(scenes);
    EXPECT_FALSE(engine->Find("MenuButton")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(AutoplayDriver::Click(*engine, "MenuButton"));
    // The same wait as in the test with a menu, so that a delayed scene change would show up here.
    Step(60);
    EXPECT_EQ(engine->activeSceneName(), "shop");
    // The shop opens as a fresh install sees it: a zero balance, both hourly rewards ready, the advert lock
    // shown, the garage's locks behind their panel.
    EXPECT_EQ(engine->Find("CurrencyLabel")->GetComponent<TextLabel>()->text, "0");
    EXPECT_NE(engine->Find("HourlyGiftReady"), nullptr);
    EXPECT_NE(engine->Find("HourlyBonusReady"), nullptr);
    EXPECT_NE(engine->Find("SimpleLockOverlay"), nullptr);
    EXPECT_NE(engine->Find("LiveryLock"), nullptr);
    EXPECT_EQ(engine->Find("GoldTruck"), nullptr);
    // The default of -1 tells a stored 0 from a key that was never written: opening the shop must
    // itself save both locks as closed.
    EXPECT_EQ(engine->prefs().GetInt("lockitem_0", -1), 0);
    EXPECT_EQ(engine->prefs().GetInt("shoplistitem_2", -1), 0);
}

}  // namespace
}  // namespace rc

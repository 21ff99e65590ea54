/*
 * Exercises the shop's wallet against the preference store. The balance is loaded as the
 * controller is added, and a change through AddCurrency reaches the field, the stored
 * "shopcurrency" number and the label together. The last test adds a second holder of the same
 * stored number, so a change by one has to build on the other's result and not on an old copy. No
 * test steps the engine: the checks rely on loading, saving and display being done when the calls
 * return.
 */
#include <gtest/gtest.h>

#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class ShopControllerWalletTest : public testing::EngineFixture {
protected:
    ShopController& MakeController() {
        SceneObject& label = engine->CreateObject("Currency");
        TextLabel& text = label.AddComponent<TextLabel>();
        SceneObject& shop = engine->CreateObject("Shop");
        return shop.AddComponent<ShopController>([&](ShopController& c) {
            c.currency = 999;  // a value set in the scene gives way to the stored balance
            c.currencyLabel = &text;
        });
    }
    std::string Label(const ShopController& c) { return c.currencyLabel.Get()->text; }
};

TEST_F(ShopControllerWalletTest, FirstRunStartsAtZeroAndBuysAtTheBoundary) {
    ShopController& shop = MakeController();
    EXPECT_EQ(ShopController::Instance.Get(), &shop);
    EXPECT_EQ(shop.currency, 0);
    EXPECT_EQ(Label(shop), "0");
    // Loading alone writes nothing; the key appears with the first change.
    EXPECT_FALSE(engine->prefs().HasKey("shopcurrency"));

    shop.AddCurrency(150);
    EXPECT_TRUE(shop.CanBuy(150));
    // The price may equal the balance: 150 can be bought with 150, 151 cannot.
    EXPECT_FALSE(shop.CanBuy(151));
    EXPECT_EQ(engine->prefs().GetInt("shopcurrency"), 150);
    EXPECT_EQ(Label(shop), "150");
}

TEST_F(ShopControllerWalletTest, ANegativeChangeBelowZeroIsStoredAndShown) {
    ShopController& shop = MakeController();
    shop.AddCurrency(20);
    shop.AddCurrency(-50);
    // 20 - 50 = -30: the balance is not clamped at zero.
    EXPECT_EQ(shop.currency, -30);
    EXPECT_EQ(engine->prefs().GetInt("shopcurrency"), -30);
    EXPECT_EQ(Label(shop), "-30");
}

TEST_F(ShopControllerWalletTest, TheNextScenesControllerStartsFromTheStoredBalance) {
    ShopController& first = MakeController();
    first.AddCurrency(1234567);
    engine->DestroyImmediate(first.sceneObject());
    // With the first controller gone, the second can only get its balance from the store.
    EXPECT_EQ(ShopController::Instance.Get(), nullptr);
    ShopController& next = MakeController();
    EXPECT_EQ(next.currency, 1234567);
    EXPECT_EQ(Label(next), "1234567");
}

TEST_F(ShopControllerWalletTest, BothHoldersOfTheBalanceKeepEachOthersChanges) {
    engine->prefs().SetInt("shopcurrency", 50);
    ShopController& shop = MakeController();
    SceneObject& o = engine->CreateObject("Videos");
    TextLabel& videoLabel = engine->CreateObject("VideoBalance").AddComponent<TextLabel>();
    RewardedVideoController& videos = o.AddComponent<RewardedVideoController>(
        [&](RewardedVideoController& c) { c.currencyLabel = &videoLabel; });

    videos.VideoReward();  // +300 from an advert
    EXPECT_EQ(shop.currency, 350);
    EXPECT_EQ(Label(shop), "350");
    shop.AddCurrency(-100);  // a purchase
    EXPECT_EQ(videos.currency, 250);
    EXPECT_EQ(videoLabel.text, "250");
    // The mission's payout changes the shop's balance directly, then saves and shows it.
    shop.currency += 40;
    shop.SaveCurrency();
    shop.UpdateCurrencyUI();
    // The stored balance is 250 + 40 = 290 here. Adding 10 to the 250 last seen by the videos
    // controller would give 260 and lose the payout.
    videos.AddCurrency(10);
    EXPECT_EQ(engine->prefs().GetInt("shopcurrency"), 300);
    EXPECT_EQ(shop.currency, 300);
    EXPECT_EQ(Label(shop), "300");
    EXPECT_EQ(videoLabel.text, "300");
}

}  // namespace
}  // namespace rc

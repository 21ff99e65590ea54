/*
 * Follows consumables and one-time items through the shop, from loading their stored state to
 * buying, using and locking them. A purchase goes from the item's button to its ShowDialog, then
 * to the controller's DialogYes, which checks the balance and has the item raise its stored
 * quantity. The controller's dialog, overlay and sounds are shared by the items, so the tests read
 * them together with the preferences. MakeShop has to run before MakeItem, because the items are
 * placed below the panel it creates.
 */
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "economy/ShopController.h"
#include "economy/ShopItem.h"
#include "economy/ShopListItem.h"
#include "platform/ui/Button.h"

namespace rc {
namespace {

// Adds the shop's scene objects to the economy fixture, and drives a purchase through the same two
// steps a player takes.
class ShopItemTest : public testing::EconomyFixture {
protected:
    // Pointers to the pieces of one consumable, so that a test can check its labels, button and
    // overlay directly. The engine's scene holds the objects; this struct owns nothing.
    struct Item {
        ShopItem* item;
        Button* button;
        SceneObject* overlay;
        TextLabel* price;
        TextLabel* quantity;
    };

    // The controller with its panel, dialog and lock overlay; consumables go below the panel.
    ShopController& MakeShop() {
        TextLabel& wallet = MakeLabel("Wallet");
        SceneObject& root = engine->CreateObject("Shop");
        // The wallet label and the sounds are set in the callback, ahead of the creation code. The
        // dialog, panel and overlay are assigned after it, which also works outside a build scope.
        ShopController& shop = root.AddComponent<ShopController>([&](ShopController& c) {
            c.currencyLabel = &wallet;
            c.successSound = Clip("success");
            c.denySound = Clip("deny");
        });
        panel = &engine->CreateObject("Panel", &root.transform());
        SceneObject& dialog = engine->CreateObject("Dialog", &root.transform());
        // The dialog starts closed, so finding it active shows that an item opened it.
        dialog.SetActive(false);
        shop.dialogUI = &dialog;
        shop.shopUI = panel;
        shop.buyPriceLabel = &MakeLabel("BuyPrice", &dialog);
        shop.lockUI = &engine->CreateObject("ListLock", &root.transform());
        return shop;
    }

    // `configure` runs last in the callback and can replace the defaults, for instance the price
    // of 100 that the tests otherwise count on.
    Item MakeItem(int32_t index, const std::function<void(ShopItem&)>& configure = {}) {
        SceneObject& o = engine->CreateObject("Item" + std::to_string(index), &panel->transform());
        Item it{};
        it.button = &o.AddComponent<Button>();
        it.price = &MakeLabel("Price", &o);
        it.quantity = &MakeLabel("Quantity", &o);
        it.overlay = &engine->CreateObject("Overlay", &o.transform());
        it.item = &o.AddComponent<ShopItem>([&](ShopItem& s) {
            s.itemIndex = index;
            s.priceLabel = it.price;
            s.quantityLabel = it.quantity;
            s.lockUI = it.overlay;
            if (configure) configure(s);
        });
        // The operation is bound by name, as a scene would do it. Click returns false while the
        // button is disabled, and the dialog then stays shut.
        it.button->AddOperation(*it.item, "ShowDialog");
        return it;
    }

    // The purchase a player makes: the item's buy button, then the dialog's confirmation.
    void Purchase(ShopController& shop, const Item& it) {
        // The ASSERTs leave only this helper when they fail, so the calling test goes on to its
        // own checks.
        ASSERT_TRUE(it.button->Click());
        ASSERT_TRUE(shop.dialogUI->activeSelf());
        shop.DialogYes();
    }

    // The fallback of -100 cannot be taken for a real quantity, not even for the stored -1 used in
    // one test.
    int Stored(int32_t index) { return Prefs().GetInt(ShopItem::QuantityKey(index), -100); }

    // Set by MakeShop and read by MakeItem; it is null until a shop exists.
    SceneObject* panel = nullptr;
};

// At 100 each, a balance of 900 pays for nine units, which is also the maximum, so the last
// purchase empties the wallet and locks the item.
TEST_F(ShopItemTest, AFreshItemSellsUpToItsMaximumAndThenLocks) {
    ShopController& shop = MakeShop();
    Item it = MakeItem(3, [](ShopItem& s) { s.hideQuantityOnDisable = true; });
    Step();
    EXPECT_TRUE(it.item->available);
    EXPECT_EQ(it.quantity->text, "0");
    EXPECT_EQ(it.price->text, "100");
    EXPECT_TRUE(it.button->enabled());
    EXPECT_FALSE(it.overlay->activeSelf());
    // Loading an item without a stored quantity shows 0 but writes nothing.
    EXPECT_FALSE(Prefs().HasKey("shopitem_3_quantity"));

    shop.AddCurrency(900);
    for (int bought = 1; bought <= 9; ++bought) {
        SCOPED_TRACE(bought);
        if (bought == 9) {
            EXPECT_EQ(shop.currency, it.item->price) << "the last unit costs the whole balance";
        }
        Purchase(shop, it);
        EXPECT_EQ(Stored(3), bought);
        EXPECT_EQ(shop.currency, 900 - 100 * bought);
        EXPECT_EQ(shop.currencyLabel->text, std::to_string(900 - 100 * bought));
        EXPECT_EQ(Played("success"), bought);
        EXPECT_FALSE(shop.dialogUI->activeSelf());
        // The item stays available up to the eighth unit and turns unavailable with the ninth.
        EXPECT_EQ(it.item->available, bought < 9);
    }
    EXPECT_EQ(Prefs().GetInt("shopcurrency"), 0);
    EXPECT_EQ(shop.buyPriceLabel->text, "100");
    // Sold out: the button no longer opens the dialog, the overlay shows, the labels hide.
    EXPECT_FALSE(it.button->enabled());
    EXPECT_TRUE(it.overlay->activeSelf());
    // hideQuantityOnDisable was set for this item, and the price label is hidden along with the
    // quantity.
    EXPECT_FALSE(it.quantity->sceneObject().activeSelf());
    EXPECT_FALSE(it.price->sceneObject().activeSelf());
    EXPECT_FALSE(it.button->Click());
    EXPECT_EQ(Played("deny"), 0);
}

// DialogYes compares the balance with the price before anything else. Too little keeps the dialog
// open; enough closes it, even when the item cannot take another unit.
TEST_F(ShopItemTest, TheDialogDeniesAShortBalanceAndConfirmsAPurchaseThatCannotHappen) {
    Prefs().SetInt("shopitem_1_quantity", 9);
    ShopController& shop = MakeShop();
    Item cheap = MakeItem(0, [](ShopItem& s) { s.price = 60; });
    Item full = MakeItem(1);
    Step();
    // 59 is one short of the price of 60, so the purchase fails at the nearest possible balance.
    shop.AddCurrency(59);

    Purchase(shop, cheap);
    EXPECT_EQ(Played("deny"), 1);
    EXPECT_EQ(Played("success"), 0);
    EXPECT_TRUE(shop.dialogUI->activeSelf()) << "the dialog stays open";
    EXPECT_EQ(shop.buyPriceLabel->text, "60");
    EXPECT_EQ(shop.currency, 59);
    EXPECT_EQ(Stored(0), -100);

    // An item at its maximum, confirmed with enough currency: the dialog closes and the success sound
    // plays, but nothing is bought.
    shop.AddCurrency(1000);
    EXPECT_FALSE(full.item->available);
    // The button of a full item is disabled, so the dialog is opened by a direct call.
    full.item->ShowDialog();
    shop.DialogYes();
    EXPECT_FALSE(shop.dialogUI->activeSelf());
    EXPECT_EQ(Played("success"), 1);
    EXPECT_EQ(Stored(1), 9);
    // 59 + 1000 = 1059: nothing was charged for the item that stayed at nine.
    EXPECT_EQ(shop.currency, 1059);
}

// The controller gives a linked one-time item the index of its consumable during creation. Buying
// the consumable for the first time then unlocks the entry stored under that index.
TEST_F(ShopItemTest, TheFirstPurchaseUnlocksTheOneTimeItemLinkedAtTheControllersCreation) {
    ShopController* shop = nullptr;
    ShopListItem *livery = nullptr, *other = nullptr;
    Item turbo{};
    {
        Engine::BuildScope scene(*engine);  // as a scene loads: everything is wired before anything wakes
        shop = &MakeShop();
        turbo = MakeItem(4);
        Item hidden = MakeItem(8);
        // Switched off before the scope closes, so the controller does not see this consumable
        // when it makes the links.
        hidden.item->sceneObject().SetActive(false);
        other = &engine->CreateObject("Other").AddComponent<ShopListItem>([](ShopListItem& l) {
            l.lockOnStart = true;
            l.itemIndex = 2;
        });
        // No index is set here, so the 4 found later must have come from the consumable.
        livery = &engine->CreateObject("RedLivery").AddComponent<ShopListItem>([](ShopListItem& l) {
            l.lockOnStart = true;
        });
        // The links are made inside the scope, because the controller reads them during its
        // creation.
        turbo.item->unlockableItem = livery;
        hidden.item->unlockableItem = other;
    }
    Step();
    EXPECT_EQ(livery->itemIndex, 4);
    EXPECT_EQ(other->itemIndex, 2) << "a consumable inactive at the controller's creation is not linked";
    // The stored 0 is under the new index, so the link was made before the entry wrote its locked
    // state.
    EXPECT_EQ(Prefs().GetInt("shoplistitem_4", -1), 0);
    EXPECT_EQ(shop->currentListItem.Get(), livery) << "the one-time item that registered last";
    EXPECT_TRUE(shop->lockUI->activeSelf());

    shop->AddCurrency(300);
    Purchase(*shop, turbo);
    EXPECT_TRUE(livery->available);
    EXPECT_EQ(Prefs().GetInt("shoplistitem_4"), 1);
    EXPECT_FALSE(shop->lockUI->activeSelf());
    // A second unit raises the quantity to 2 and leaves the entry's stored 1 as it was.
    Purchase(*shop, turbo);
    EXPECT_EQ(Prefs().GetInt("shoplistitem_4"), 1);
    EXPECT_EQ(Stored(4), 2);
    EXPECT_FALSE(other->available);
}

// Using an item changes the count but does not judge its availability again; that happens when the
// item is enabled.
TEST_F(ShopItemTest, UsingAnItemLowersItsStoredQuantityButDoesNotMakeItAvailable) {
    Prefs().SetInt("shopitem_2_quantity", 9);
    MakeShop();
    Item empty = MakeItem(1);
    Item full = MakeItem(2);
    Step();

    // At a quantity of 0 the call does nothing: the count does not go negative and no key is
    // written.
    empty.item->UseItem();
    EXPECT_EQ(empty.item->currentQuantity, 0);
    EXPECT_FALSE(Prefs().HasKey("shopitem_1_quantity"));

    full.item->UseItem();
    EXPECT_EQ(full.item->currentQuantity, 8);
    EXPECT_EQ(full.quantity->text, "8");
    EXPECT_EQ(Stored(2), 8);
    EXPECT_FALSE(full.item->available);
    EXPECT_FALSE(full.button->enabled());
    // Enabled again, it is judged afresh.
    full.item->sceneObject().SetActive(false);
    full.item->sceneObject().SetActive(true);
    EXPECT_TRUE(full.item->available);
    EXPECT_TRUE(full.button->enabled());
    EXPECT_FALSE(full.overlay->activeSelf());
}

// A quantity below zero is treated like one at the maximum: the item is locked and not reset to 0.
TEST_F(ShopItemTest, AStoredNegativeQuantityMakesTheItemUnavailable) {
    Prefs().SetInt("shopitem_5_quantity", -1);
    MakeShop();
    Item it = MakeItem(5);
    Step();
    EXPECT_FALSE(it.item->available);
    EXPECT_TRUE(it.overlay->activeSelf());
    EXPECT_EQ(it.quantity->text, "") << "the quantity label is not refreshed for an unavailable item";
}

// With lockOnStart off, the entry writes 1 at its creation, so it counts as unlocked from then on.
TEST_F(ShopItemTest, AOneTimeItemWithoutLockOnStartStoresItselfUnlocked) {
    ShopController& shop = MakeShop();
    ShopListItem& entry =
        engine->CreateObject("Entry").AddComponent<ShopListItem>([](ShopListItem& l) { l.itemIndex = 6; });
    EXPECT_TRUE(entry.available);
    EXPECT_EQ(Prefs().GetInt("shoplistitem_6"), 1);
    EXPECT_EQ(shop.currentListItem.Get(), &entry);
    EXPECT_FALSE(shop.lockUI->activeSelf());
    // Disabling it closes the shared overlay.
    shop.lockUI->SetActive(true);
    entry.sceneObject().SetActive(false);
    EXPECT_FALSE(shop.lockUI->activeSelf());
}

// Both kinds of item report the absent controller as an error and still read their own
// preferences.
TEST_F(ShopItemTest, WithoutAControllerItemsReportItAndStillLoadTheirState) {
    Prefs().SetInt("shoplistitem_1", 1);
    Prefs().SetInt("shopitem_0_quantity", 2);
    ShopListItem& entry = engine->CreateObject("Entry").AddComponent<ShopListItem>([](ShopListItem& l) {
        l.lockOnStart = true;
        l.itemIndex = 1;
    });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ShopController not found!"));
    EXPECT_TRUE(entry.available);
    // The entry has logged the same message already, so the log is emptied before the consumable
    // is checked for its own.
    log.Clear();
    ShopItem& item = engine->CreateObject("Item").AddComponent<ShopItem>();
    EXPECT_EQ(item.currentQuantity, 2);
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ShopController not found!"));
    // Without a controller there is no balance to take the price from, so the stored quantity of 2
    // has to stay.
    item.Buy();  // nothing to pay with: nothing happens
    EXPECT_EQ(item.currentQuantity, 2);
}

}  // namespace
}  // namespace rc

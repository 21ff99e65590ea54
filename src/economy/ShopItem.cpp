/*
 * Sells one consumable and tracks how many units are owned. OnEnable derives `available` from the
 * stored quantity, ShowDialog passes the item to the controller, and the controller's DialogYes
 * comes back to Buy, which stores the new quantity, charges the wallet and locks the item at its
 * maximum. ApplyLockState turns the flag into the state of overlay, button and labels.
 */
#include "economy/ShopItem.h"

#include "economy/ShopController.h"
#include "economy/ShopListItem.h"
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void ShopItem::Settings(SettingList<ShopItem>& s) {
    s.Add("itemIndex", &ShopItem::itemIndex)
        .Add("price", &ShopItem::price)
        .Add("maxQuantity", &ShopItem::maxQuantity)
        .Add("unlockableItem", &ShopItem::unlockableItem)
        .Add("priceLabel", &ShopItem::priceLabel)
        .Add("quantityLabel", &ShopItem::quantityLabel)
        .Add("hideQuantityOnDisable", &ShopItem::hideQuantityOnDisable)
        .Add("lockUI", &ShopItem::lockUI)
        .Add("buyButton", &ShopItem::buyButton)
        .Add("currentQuantity", &ShopItem::currentQuantity)
        .Add("available", &ShopItem::available)
        .Add("sc", &ShopItem::sc)
        .Operation("ShowDialog", &ShopItem::ShowDialog)
        .Operation("Buy", &ShopItem::Buy)
        .Operation("UseItem", &ShopItem::UseItem)
        .Operation("Unlock", &ShopItem::Unlock)
        .Operation("Lock", &ShopItem::Lock)
        .Operation("SetListItemIndex", &ShopItem::SetListItemIndex);
}

void ShopItem::OnEnable() {
    if (!buyButton) buyButton = GetComponent<Button>();
    currentQuantity = prefs().GetInt(QuantityKey(itemIndex), 0);
    // With a maximum of 9, stored quantities 0 to 8 leave the item for sale, while 9, more, or a
    // negative number lock it.
    if (currentQuantity >= 0 && currentQuantity < maxQuantity) {
        available = true;
        UpdateQuantityLabel();
        ApplyLockState(true);
    } else {
        available = false;
        ApplyLockState(false);
    }
    UpdatePriceLabel();
}

void ShopItem::Start() {
    sc = ShopController::Instance;
    if (!sc) Log::Error("ShopController not found!");
}

void ShopItem::ShowDialog() {
    ShopController* shop = sc.Get();
    if (!shop) return;
    shop->SetShopItem(*this);
    shop->ShowDialog();
}

void ShopItem::Buy() {
    ShopController* shop = sc.Get();
    // The conditions come before the first change, so a refused purchase leaves quantity and
    // balance alone. Owning 8 of 9 with a balance of 250 and a price of 100 ends at 9 units and
    // 150, and the item locks.
    if (!available || !shop || shop->currency < price || currentQuantity >= maxQuantity) return;
    ++currentQuantity;
    prefs().SetInt(QuantityKey(itemIndex), currentQuantity);
    shop->currency = ShopController::WrappingSum(shop->currency, -price);
    shop->SaveCurrency();
    shop->UpdateCurrencyUI();
    UpdateQuantityLabel();
    if (currentQuantity == maxQuantity) {
        available = false;
        ApplyLockState(false);
    }
    // The check on `available` keeps later purchases from unlocking and storing the linked item
    // again.
    if (ShopListItem* unlockable = unlockableItem.Get(); unlockable && !unlockable->available)
        unlockable->Unlock();
}

// Leaves `available` alone: an item locked at 9 and used down to 8 stays locked until OnEnable
// reads the quantity again or Unlock is called.
void ShopItem::UseItem() {
    if (currentQuantity <= 0) return;
    --currentQuantity;
    UpdateQuantityLabel();
    prefs().SetInt(QuantityKey(itemIndex), currentQuantity);
}

void ShopItem::Unlock() {
    available = true;
    UpdateQuantityLabel();
    ApplyLockState(true);
}

void ShopItem::Lock() {
    available = false;
    ApplyLockState(false);
}

// Both items share the number but not the key: index 3 gives "shopitem_3_quantity" here and
// "shoplistitem_3" there.
void ShopItem::SetListItemIndex() {
    if (ShopListItem* unlockable = unlockableItem.Get()) unlockable->itemIndex = itemIndex;
}

void ShopItem::UpdateQuantityLabel() {
    if (TextLabel* label = quantityLabel.Get()) label->text = std::to_string(currentQuantity);
}

void ShopItem::UpdatePriceLabel() {
    if (TextLabel* label = priceLabel.Get()) label->text = std::to_string(price);
}

void ShopItem::ApplyLockState(bool flag) {
    if (SceneObject* overlay = lockUI.Get()) overlay->SetActive(!flag);
    if (Button* button = buyButton.Get()) button->SetEnabled(flag);
    if (hideQuantityOnDisable) {
        if (TextLabel* label = quantityLabel.Get()) label->sceneObject().SetActive(flag);
        if (TextLabel* label = priceLabel.Get()) label->sceneObject().SetActive(flag);
    }
}

}  // namespace rc

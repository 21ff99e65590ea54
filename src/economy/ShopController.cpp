/*
 * Runs a purchase from dialog to payment and keeps the balance in step between memory, store,
 * label and the rewarded-video controller. A shop item names itself through SetShopItem and opens
 * the dialog; DialogYes then checks the balance and hands over to the item's Buy, which takes the
 * price out of `currency` and saves it here. Awake has to come first, because the items find this
 * controller through Instance.
 */
#include "economy/ShopController.h"

#include <string>

#include "economy/RewardedVideoController.h"
#include "economy/ShopItem.h"
#include "economy/ShopListItem.h"
#include "platform/scene/Engine.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void ShopController::Settings(SettingList<ShopController>& s) {
    s.Add("currency", &ShopController::currency)
        .Add("currencyLabel", &ShopController::currencyLabel)
        .Add("buyPriceLabel", &ShopController::buyPriceLabel)
        .Add("shopUI", &ShopController::shopUI)
        .Add("dialogUI", &ShopController::dialogUI)
        .Add("lockUI", &ShopController::lockUI)
        .Add("successSound", &ShopController::successSound)
        .Add("denySound", &ShopController::denySound)
        .Add("currentShopItem", &ShopController::currentShopItem)
        .Add("currentListItem", &ShopController::currentListItem)
        .Operation("SaveCurrency", &ShopController::SaveCurrency)
        .Operation("UpdateCurrencyUI", &ShopController::UpdateCurrencyUI)
        .Operation("ShowShop", &ShopController::ShowShop)
        .Operation("CloseShop", &ShopController::CloseShop)
        .Operation("ShowDialog", &ShopController::ShowDialog)
        .Operation("CloseDialog", &ShopController::CloseDialog)
        .Operation("DialogYes", &ShopController::DialogYes)
        .Operation("CloseLockUI", &ShopController::CloseLockUI)
        .Operation("AddCurrency", &ShopController::AddCurrency, {"value"})
        .Operation("CanBuy", &ShopController::CanBuy, {"price"})
        .Operation("SetShopItem", &ShopController::SetShopItem, {"item"})
        .Operation("SetListItem", &ShopController::SetListItem, {"item"})
        .Operation("UpdateLockUI", &ShopController::UpdateLockUI, {"unlocked"});
}

void ShopController::Awake() {
    Instance = this;
    // A store without the key gives 0, so a new player starts with an empty wallet.
    currency = prefs().GetInt(kCurrencyKey, 0);
    UpdateCurrencyUI();
    // The first purchase of a consumable unlocks its one-time item, which is stored under the consumable's
    // index. A consumable without one unlocks nothing.
    for (ShopItem* item : sceneObject().GetComponentsInChildren<ShopItem>()) item->SetListItemIndex();
    aSource = &sceneObject().AddComponent<AudioSource>([](AudioSource& a) {
        a.spatialBlend = 0;
        a.playOnAwake = false;
    });
}

// A negative value takes currency away. Nothing is clamped: 2147483647 plus 1 becomes -2147483648.
void ShopController::AddCurrency(int32_t value) {
    currency = WrappingSum(currency, value);
    SaveCurrency();
    UpdateCurrencyUI();
}

void ShopController::SaveCurrency() {
    prefs().SetInt(kCurrencyKey, currency);
    // Passing itself lets ShareBalance skip the holder that already has the value.
    ShareBalance(currency, *this);
}

void ShopController::UpdateCurrencyUI() {
    if (TextLabel* label = currencyLabel.Get()) label->text = std::to_string(currency);
}

// Copies the saved value straight into the other holder's field and label instead of calling its
// save, since SaveCurrency has written the store before this call. With both holders at 500, a
// purchase for 150 saves 350 here and takes the rewarded-video controller from 500 to 350. Equal
// balances need no label update.
void ShopController::ShareBalance(int32_t saved, const Component& savedBy) {
    ShopController* shop = Instance.Get();
    if (shop && shop != &savedBy && shop->currency != saved) {
        shop->currency = saved;
        shop->UpdateCurrencyUI();
    }
    RewardedVideoController* videos = RewardedVideoController::Instance.Get();
    if (videos && videos != &savedBy && videos->currency != saved) {
        videos->currency = saved;
        videos->UpdateCurrencyUI();
    }
}

void ShopController::ShowShop() {
    if (SceneObject* o = shopUI.Get()) o->SetActive(true);
}

void ShopController::CloseShop() {
    if (SceneObject* o = shopUI.Get()) o->SetActive(false);
}

void ShopController::ShowDialog() {
    if (SceneObject* o = dialogUI.Get()) o->SetActive(true);
}

void ShopController::CloseDialog() {
    if (SceneObject* o = dialogUI.Get()) o->SetActive(false);
}

void ShopController::SetShopItem(ShopItem& item) {
    if (currentShopItem.Get() == &item) return;
    currentShopItem = &item;
    if (TextLabel* label = buyPriceLabel.Get()) label->text = std::to_string(item.price);
}

void ShopController::DialogYes() {
    ShopItem* item = currentShopItem.Get();
    if (!item) return;  // no purchase is under way
    // The balance may equal the price: 100 buys an item for 100, while 99 gets the deny sound. Buy
    // repeats this check along with the item's own limits, so it also holds when Buy is called
    // without the dialog.
    if (currency < item->price) {
        PlaySound(denySound);
        return;
    }
    CloseDialog();
    item->Buy();
    UpdateCurrencyUI();
    PlaySound(successSound);
}

void ShopController::SetListItem(ShopListItem& item) {
    if (currentListItem.Get() != &item) currentListItem = &item;
}

void ShopController::UpdateLockUI(bool flag) {
    // The overlay shows the locked state, hence the inverted flag.
    if (SceneObject* o = lockUI.Get()) o->SetActive(!flag);
}

void ShopController::CloseLockUI() {
    if (SceneObject* o = lockUI.Get()) o->SetActive(false);
}

void ShopController::PlaySound(std::shared_ptr<const AudioClip> clip) {
    if (AudioSource* source = aSource.Get()) source->PlayOneShot(std::move(clip));
}

}  // namespace rc

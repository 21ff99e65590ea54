/*
 * Keeps one lock's state in the preferences and mirrors it on an overlay, going through RVC for
 * the dialogs, the balance and the shared overlay. InitLockItem fetches RVC and the stored state,
 * so the other methods depend on it having run. Both ways of opening a lock end in Unlock: Buy
 * calls it after payment, and for a simple lock the controller subscribes it to the rewarded
 * advert event.
 */
#include "economy/LockItem.h"

#include "ads/AdsManager.h"
#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void LockItem::Settings(SettingList<LockItem>& s) {
    s.Add("typeLock", &LockItem::typeLock)
        .Add("itemIndex", &LockItem::itemIndex)
        .Add("price", &LockItem::price)
        .Add("lockOnStart", &LockItem::lockOnStart)
        .Add("useGlobalLock", &LockItem::useGlobalLock)
        .Add("localLockUI", &LockItem::localLockUI)
        .Add("available", &LockItem::available)
        .Add("RVC", &LockItem::RVC)
        .Add("isInitialized", &LockItem::isInitialized)
        .Operation("InitLockItem", &LockItem::InitLockItem)
        .Operation("ShowLockDialog", &LockItem::ShowLockDialog)
        .Operation("Unlock", &LockItem::Unlock)
        .Operation("Lock", &LockItem::Lock)
        .Operation("Buy", &LockItem::Buy);
}

void LockItem::OnEnable() {
    InitLockItem();
}

void LockItem::OnDisable() {
    if (RewardedVideoController* controller = RVC.Get()) {
        controller->CloseLockUI(typeLock);
        controller->ClearLockItem();
    }
}

void LockItem::InitLockItem() {
    RVC = RewardedVideoController::Instance;
    available = prefs().GetInt(Key(itemIndex), 0) == 1;
    // The first call has already refreshed RVC and available, but leaves the overlay, the stored
    // value and the controller's current item alone.
    if (!isInitialized) {
        isInitialized = true;
        return;
    }
    // Registering comes first so that the Unlock below can withdraw the subscription SetLockItem
    // makes for a simple lock; in the other order an item unlocked here would stay subscribed.
    if (useGlobalLock)
        if (RewardedVideoController* controller = RVC.Get()) controller->SetLockItem(*this);
    // With lockOnStart set and a stored 1 neither branch runs, because Lock would overwrite the
    // earned unlock with 0.
    if (!lockOnStart)
        Unlock();
    else if (!available)
        Lock();
}

void LockItem::ShowLockDialog() {
    RewardedVideoController* controller = RVC.Get();
    if (!controller) return;
    controller->SetLockItem(*this);
    if (typeLock == TypeOfLock::Shop)
        controller->ShowShopLockDialog();
    else
        controller->ShowSimpleLockDialog();
}

void LockItem::Unlock() {
    available = true;
    prefs().SetInt(Key(itemIndex), 1);
    ApplyLockState(true);
    // One reward is enough: without this, each later advert would run Unlock again.
    AdsManager::OnRewardedVideoShown -= AdsManager::Callbacks::Handler::Of(*this, &LockItem::Unlock);
}

void LockItem::Lock() {
    available = false;
    prefs().SetInt(Key(itemIndex), 0);
    ApplyLockState(false);
}

void LockItem::Buy() {
    RewardedVideoController* controller = RVC.Get();
    // A balance equal to the price is enough: 100 against a price of 100 passes and leaves 0.
    if (!controller || controller->currency < price) return;
    controller->currency = ShopController::WrappingSum(controller->currency, -price);
    controller->SaveCurrency();
    controller->UpdateCurrencyUI();
    Unlock();
}

void LockItem::ApplyLockState(bool flag) {
    if (!useGlobalLock) {
        if (SceneObject* overlay = localLockUI.Get())
            overlay->SetActive(!flag);
        else
            Log::Warning("Item's local LockUI not found!");
    } else if (RewardedVideoController* controller = RVC.Get()) {
        controller->UpdateLockUI(typeLock, flag);
    }
}

}  // namespace rc

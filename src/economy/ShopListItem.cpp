/*
 * Restores a one-time item's lock state when it is enabled, stores each change at once, and shows
 * it on the controller's shared overlay while this item is the registered one.
 */
#include "economy/ShopListItem.h"

#include "economy/ShopController.h"
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void ShopListItem::Settings(SettingList<ShopListItem>& s) {
    s.Add("lockOnStart", &ShopListItem::lockOnStart)
        .Add("itemIndex", &ShopListItem::itemIndex)
        .Add("available", &ShopListItem::available)
        .Add("sc", &ShopListItem::sc)
        .Operation("Unlock", &ShopListItem::Unlock)
        .Operation("Lock", &ShopListItem::Lock);
}

void ShopListItem::OnEnable() {
    sc = ShopController::Instance;
    // Registration comes before Unlock or Lock, because ApplyLockState skips an item that is not
    // the controller's current one.
    if (ShopController* shop = sc.Get())
        shop->SetListItem(*this);
    else
        Log::Error("ShopController not found!");
    const int32_t stored = prefs().GetInt(Key(itemIndex), 0);
    available = stored == 1;
    // With `lockOnStart` off, 1 is written even over a stored 0. With it on, a stored 1 stays and
    // other values are reset to 0.
    if (!lockOnStart)
        Unlock();
    else if (stored != 1)
        Lock();
}

void ShopListItem::OnDisable() {
    if (ShopController* shop = sc.Get()) shop->CloseLockUI();
}

void ShopListItem::Unlock() {
    available = true;
    prefs().SetInt(Key(itemIndex), 1);
    ApplyLockState(true);
}

void ShopListItem::Lock() {
    available = false;
    prefs().SetInt(Key(itemIndex), 0);
    ApplyLockState(false);
}

void ShopListItem::ApplyLockState(bool flag) {
    ShopController* shop = sc.Get();
    if (shop && shop->currentListItem.Get() == this) shop->UpdateLockUI(flag);
}

}  // namespace rc

#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"
#include "platform/ui/TextLabel.h"

namespace rc {

class ShopItem;
class ShopListItem;

// The shop's controller and the holder of the player's wallet: one signed balance kept under
// "shopcurrency" in the preference store. Every change of the balance goes the same way: change
// `currency`, then `SaveCurrency`, then `UpdateCurrencyUI`. The controller also owns the shop panel, the
// purchase dialog, the lock overlay of the current one-time item and the shop's sounds.
//
// A scene may also hold the rewarded-video controller, the other holder of the balance; each holder's save
// hands the saved balance to the other, so neither discards a change the other made.
class ShopController : public Component, public Singleton<ShopController> {
public:
    static constexpr const char* kCurrencyKey = "shopcurrency";

    int32_t currency = 0;  // replaced by the stored balance at creation
    Ref<TextLabel> currencyLabel;

    Ref<TextLabel> buyPriceLabel;  // the price in the purchase dialog
    Ref<SceneObject> shopUI;
    Ref<SceneObject> dialogUI;
    Ref<SceneObject> lockUI;  // the lock overlay of the current one-time item
    std::shared_ptr<const AudioClip> successSound;
    std::shared_ptr<const AudioClip> denySound;
    Ref<ShopItem> currentShopItem;      // the item whose purchase dialog is open
    Ref<ShopListItem> currentListItem;  // the one-time item that registered last
    Ref<AudioSource> aSource;

    static void Settings(SettingList<ShopController>& s);

    void Awake() override;

    void AddCurrency(int32_t value);
    void SaveCurrency();
    void UpdateCurrencyUI();
    bool CanBuy(int32_t price) const { return currency >= price; }

    void ShowShop();
    void CloseShop();
    void ShowDialog();
    void CloseDialog();
    void SetShopItem(ShopItem& item);
    // Confirms the purchase of the current item: the deny sound when the balance is short (the dialog stays
    // open), otherwise the dialog closes, the item is bought when it can be, and the success sound plays.
    void DialogYes();
    void SetListItem(ShopListItem& item);
    void UpdateLockUI(bool flag);  // flag: unlocked
    void CloseLockUI();
    void PlaySound(std::shared_ptr<const AudioClip> clip);

    // a + b in two's complement: the balance has no bounds and wraps past the 32-bit range as the stored
    // integer would.
    static int32_t WrappingSum(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    // Gives the balance of this scene's other holder (if any) the value just saved by one of them.
    static void ShareBalance(int32_t saved, const Component& savedBy);
};

}  // namespace rc

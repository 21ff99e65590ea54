#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AtomicEvent.h"
#include "economy/TypeOfLock.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"
#include "platform/ui/TextLabel.h"

namespace rc {

class LockItem;
class TimeBasedItem;

// Unlocks lock items by a rewarded advert (simple locks) or by currency (shop locks), and offers rewarded
// adverts for currency to the hourly rewards. It owns the lock dialogs, the shared overlays of global lock
// items, the reward dialog, the sounds and its own holder of the balance ("shopcurrency").
//
// It reaches adverts only through the ads facade: its handlers stand in the facade's class-wide lists (the
// reward list until the end of the first rewarded advert, which empties it; the end-of-advert list until the
// controller is disabled), and the current lock item or timed reward adds its own handler to the reward list
// before the advert is asked for.
class RewardedVideoController : public Component, public Singleton<RewardedVideoController> {
public:
    using RVLoadedEvent = CallbackList<void()>;

    // Raised before the controller's first frame.
    static AtomicEvent<RewardedVideoController, void()> OnRewardedVideoControllerLoad;

    std::vector<Ref<LockItem>> lockItems;  // initialised at creation, in this order
    Ref<LockItem> currentLockItem;
    Ref<TimeBasedItem> currentTimeBasedItem;
    int32_t currency = 0;  // this holder's balance, loaded at creation
    Ref<TextLabel> currencyLabel;
    Ref<TextLabel> currentLockItemPriceLabel;
    Ref<TextLabel> buyPriceLabel;  // the price as a deduction, "-150"
    Ref<SceneObject> simpleLockUI;
    Ref<SceneObject> simpleLockDialogUI;
    Ref<SceneObject> shopLockUI;
    Ref<SceneObject> shopLockDialogUI;
    Ref<SceneObject> rewardDialogUI;
    Ref<TextLabel> rewardAmountLabel;
    int32_t videoRewardAmount = 300;
    std::shared_ptr<const AudioClip> successSound;
    std::shared_ptr<const AudioClip> denySound;
    Ref<AudioSource> aSource;

    static void Settings(SettingList<RewardedVideoController>& s);

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    // Makes `item` the lock being handled, unless a global item is current already (then an error is logged
    // and nothing changes). The lock handled before is dropped first.
    void SetLockItem(LockItem& item);
    void ClearLockItem();
    // Makes `item` the pending timed reward; a reward that was pending before is dropped, so one advert never
    // pays two claims.
    void SetTimeBasedItem(TimeBasedItem& item);
    void ShowVideoBanner();
    void UpdateLockUI(TypeOfLock typeLock, bool flag);  // flag: unlocked
    void CloseLockUI(TypeOfLock typeLock);
    void ShowSimpleLockDialog();
    void CloseSimpleLockDialog();
    void SimpleLockDialogYes();
    void ShowShopLockDialog();
    void CloseShopLockDialog();
    void ShopLockDialogYes();
    void ShowRewardDialog();
    void CloseRewardDialog();
    void RewardDialogYes();
    void PlaySound(std::shared_ptr<const AudioClip> clip);
    void VideoReward();

    void AddCurrency(int32_t value);
    bool CanBuy(int32_t price) const { return currency >= price; }
    void SaveCurrency();
    void UpdateCurrencyUI();

    // Minutes and two-digit seconds of a whole number of seconds (truncated): 125.7 reads "2:05", 3600
    // reads "60:00".
    static std::string SecondsToTime(float seconds);

private:
    void ClearTimeBasedItem();
    void PlaySuccess();
    void PlayDeny();
};

}  // namespace rc

/*
 * Runs the shared side of the reward flow: the dialogs, the currency balance, and which lock or
 * timed item a rewarded advert pays out to. Awake subscribes the controller's own handlers, sets
 * up the listed locks and then loads the balance. SetLockItem and SetTimeBasedItem add an item's
 * handler to the same rewarded event and their Clear counterparts remove it, so the handlers
 * present decide what an advert grants. Shop locks bypass the event: ShopLockDialogYes calls
 * LockItem::Buy, which charges and saves the balance held here.
 */
#include "economy/RewardedVideoController.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "ads/AdsManager.h"
#include "economy/LockItem.h"
#include "economy/ShopController.h"
#include "economy/TimeBasedItem.h"
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

namespace {

using Handler = AdsManager::Callbacks::Handler;
using Self = RewardedVideoController;

// A reference that yields no object is skipped, as SetText does for labels, so a scene can leave
// out panels it does not use.
void SetActive(const Ref<SceneObject>& o, bool value) {
    if (SceneObject* object = o.Get()) object->SetActive(value);
}

void SetText(const Ref<TextLabel>& label, std::string text) {
    if (TextLabel* l = label.Get()) l->text = std::move(text);
}

}  // namespace

AtomicEvent<RewardedVideoController, void()> RewardedVideoController::OnRewardedVideoControllerLoad{
    RewardedVideoController::RVLoadedEvent{}};

void RewardedVideoController::Settings(SettingList<RewardedVideoController>& s) {
    s.Add("lockItems", &Self::lockItems)
        .Add("currentLockItem", &Self::currentLockItem)
        .Add("currentTimeBasedItem", &Self::currentTimeBasedItem)
        .Add("currency", &Self::currency)
        .Add("currencyLabel", &Self::currencyLabel)
        .Add("currentLockItemPriceLabel", &Self::currentLockItemPriceLabel)
        .Add("buyPriceLabel", &Self::buyPriceLabel)
        .Add("simpleLockUI", &Self::simpleLockUI)
        .Add("simpleLockDialogUI", &Self::simpleLockDialogUI)
        .Add("shopLockUI", &Self::shopLockUI)
        .Add("shopLockDialogUI", &Self::shopLockDialogUI)
        .Add("rewardDialogUI", &Self::rewardDialogUI)
        .Add("rewardAmountLabel", &Self::rewardAmountLabel)
        .Add("videoRewardAmount", &Self::videoRewardAmount)
        .Add("successSound", &Self::successSound)
        .Add("denySound", &Self::denySound)
        .Operation("ClearLockItem", &Self::ClearLockItem)
        .Operation("ShowVideoBanner", &Self::ShowVideoBanner)
        .Operation("ShowSimpleLockDialog", &Self::ShowSimpleLockDialog)
        .Operation("CloseSimpleLockDialog", &Self::CloseSimpleLockDialog)
        .Operation("SimpleLockDialogYes", &Self::SimpleLockDialogYes)
        .Operation("ShowShopLockDialog", &Self::ShowShopLockDialog)
        .Operation("CloseShopLockDialog", &Self::CloseShopLockDialog)
        .Operation("ShopLockDialogYes", &Self::ShopLockDialogYes)
        .Operation("ShowRewardDialog", &Self::ShowRewardDialog)
        .Operation("CloseRewardDialog", &Self::CloseRewardDialog)
        .Operation("RewardDialogYes", &Self::RewardDialogYes)
        .Operation("VideoReward", &Self::VideoReward)
        .Operation("SaveCurrency", &Self::SaveCurrency)
        .Operation("UpdateCurrencyUI", &Self::UpdateCurrencyUI)
        .Operation("AddCurrency", &Self::AddCurrency, {"value"});
}

void RewardedVideoController::Awake() {
    // Set before the item loop below, because InitLockItem copies Instance into each item's RVC
    // and reaches the controller through it.
    Instance = this;
    // Closing the dialogs also releases items: CloseRewardDialog clears the timed item and
    // CloseSimpleLockDialog a local lock, both taking handlers off the very event that is calling
    // them. Keep this in mind when changing the order or adding a handler.
    AdsManager::OnRewardedVideoShown += Handler::Of(*this, &Self::PlaySuccess);
    AdsManager::OnRewardedVideoShown += Handler::Of(*this, &Self::CloseRewardDialog);
    AdsManager::OnRewardedVideoShown += Handler::Of(*this, &Self::CloseSimpleLockDialog);
    AdsManager::OnRewardedVideoShown += Handler::Of(*this, &Self::CloseShopLockDialog);
    AdsManager::OnRewardedVideoShown_Lock += Handler::Of(*this, &Self::PlayDeny);
    AdsManager::OnRewardedVideoShown_Lock += Handler::Of(*this, &Self::CloseRewardDialog);
    AdsManager::OnRewardedVideoShown_Lock += Handler::Of(*this, &Self::CloseSimpleLockDialog);
    AdsManager::OnRewardedVideoShown_Lock += Handler::Of(*this, &Self::CloseShopLockDialog);
    // Without rewarded adverts there is nothing to offer: the controller's panel goes away.
    if (const AdsManager* facade = AdsManager::Instance.Get(); facade && !facade->useRewardBasedVideo)
        sceneObject().SetActive(false);
    // This one source plays both the success and the deny sound through PlaySound; with
    // playOnAwake off it stays silent until then.
    aSource = &sceneObject().AddComponent<AudioSource>([](AudioSource& a) {
        a.spatialBlend = 0;
        a.playOnAwake = false;
    });
    if (lockItems.empty()) {
        Log::Error("Lock items array is empty!");
    } else {
        // A missing entry is a broken scene: it ends the creation here, as any error of an item's set-up
        // does.
        const std::vector<Ref<LockItem>> items = lockItems;
        // The loop walks a copy, so a change to lockItems during an item's set-up cannot
        // invalidate it.
        for (std::size_t i = 0; i < items.size(); ++i) {
            LockItem* item = items[i].Get();
            if (!item)
                throw std::runtime_error("lock item " + std::to_string(i) + " of lockItems is missing");
            // For an item that was already enabled this is the second call, the one that applies
            // the lock state; for one not yet enabled it only marks it, and its own OnEnable does
            // the rest.
            item->InitLockItem();
        }
    }
    SetText(rewardAmountLabel, "+" + std::to_string(videoRewardAmount));
    // The stored balance replaces any value set on the component, and a player with nothing stored
    // starts at 0.
    currency = prefs().GetInt(ShopController::kCurrencyKey, 0);
    UpdateCurrencyUI();
}

void RewardedVideoController::Start() {
    // Raised here rather than in Awake, so listeners hear of the controller after its locks and
    // balance have been set up.
    if (OnRewardedVideoControllerLoad.size() > 0) OnRewardedVideoControllerLoad.Raise();
}

void RewardedVideoController::OnDisable() {
    // Mirrors the additions in Awake handler for handler; one left out would keep the advert
    // events calling a disabled controller. Handlers of the current items are not touched here.
    AdsManager::OnRewardedVideoShown -= Handler::Of(*this, &Self::PlaySuccess);
    AdsManager::OnRewardedVideoShown -= Handler::Of(*this, &Self::CloseRewardDialog);
    AdsManager::OnRewardedVideoShown -= Handler::Of(*this, &Self::CloseSimpleLockDialog);
    AdsManager::OnRewardedVideoShown -= Handler::Of(*this, &Self::CloseShopLockDialog);
    AdsManager::OnRewardedVideoShown_Lock -= Handler::Of(*this, &Self::PlayDeny);
    AdsManager::OnRewardedVideoShown_Lock -= Handler::Of(*this, &Self::CloseRewardDialog);
    AdsManager::OnRewardedVideoShown_Lock -= Handler::Of(*this, &Self::CloseSimpleLockDialog);
    AdsManager::OnRewardedVideoShown_Lock -= Handler::Of(*this, &Self::CloseShopLockDialog);
}

void RewardedVideoController::SetLockItem(LockItem& item) {
    // A global lock holds the slot until ClearLockItem: whatever item comes next is turned away,
    // and the holder keeps its subscription and labels. A local lock is simply replaced.
    if (const LockItem* current = currentLockItem.Get(); current && current->useGlobalLock) {
        Log::Error("2 GlobalLocks at the same time!");
        return;
    }
    // Only the current lock's Unlock waits for a reward: one put in by an earlier lock, or by opening this
    // lock's dialog before, would otherwise unlock with any later advert.
    ClearLockItem();
    currentLockItem = &item;
    // A shop lock gets only its labels, for a price of 100 "100" and "-100", and waits for
    // ShopLockDialogYes; a simple lock waits for the advert event instead.
    if (item.typeLock == TypeOfLock::Shop) {
        SetText(currentLockItemPriceLabel, std::to_string(item.price));
        SetText(buyPriceLabel, "-" + std::to_string(item.price));
    } else {
        AdsManager::OnRewardedVideoShown += Handler::Of(item, &LockItem::Unlock);
    }
}

void RewardedVideoController::ClearLockItem() {
    LockItem* current = currentLockItem.Get();
    if (!current) return;
    // Has to come before the Reset, which forgets whose handler to remove. A shop lock has none
    // there, as SetLockItem adds it only for simple locks.
    AdsManager::OnRewardedVideoShown -= Handler::Of(*current, &LockItem::Unlock);
    currentLockItem.Reset();
}

// Unlike SetLockItem this never refuses: the previous timed item gives way. Clearing first also
// means that setting the same item twice leaves it subscribed once, so one advert does not pay it
// twice.
void RewardedVideoController::SetTimeBasedItem(TimeBasedItem& item) {
    ClearTimeBasedItem();
    currentTimeBasedItem = &item;
    AdsManager::OnRewardedVideoShown += Handler::Of(item, &TimeBasedItem::OnVideoShown);
}

void RewardedVideoController::ClearTimeBasedItem() {
    TimeBasedItem* current = currentTimeBasedItem.Get();
    if (!current) return;
    AdsManager::OnRewardedVideoShown -= Handler::Of(*current, &TimeBasedItem::OnVideoShown);
    currentTimeBasedItem.Reset();
}

// Only asks for the advert; the reward comes through the handlers on OnRewardedVideoShown. Without
// an AdsManager it just logs, and nothing is granted.
void RewardedVideoController::ShowVideoBanner() {
    if (AdsManager::Instance)
        AdsManager::ShowRewarded();
    else
        Log::Info("Video Show");
}

// A flag of true means unlocked and hides the overlay. There is one overlay per lock type, shared
// by the global items of that type.
void RewardedVideoController::UpdateLockUI(TypeOfLock typeLock, bool flag) {
    SetActive(typeLock == TypeOfLock::Shop ? shopLockUI : simpleLockUI, !flag);
}

// Lets an item being disabled take the overlay down without touching its stored state.
void RewardedVideoController::CloseLockUI(TypeOfLock typeLock) {
    SetActive(typeLock == TypeOfLock::Shop ? shopLockUI : simpleLockUI, false);
}

void RewardedVideoController::ShowSimpleLockDialog() {
    SetActive(simpleLockDialogUI, true);
}

void RewardedVideoController::CloseSimpleLockDialog() {
    SetActive(simpleLockDialogUI, false);
    // A local lock becomes current by opening its dialog, so it is released on closing; otherwise
    // an advert watched later for something else would unlock it. A global lock registers at
    // initialisation and keeps its place.
    if (const LockItem* current = currentLockItem.Get(); current && !current->useGlobalLock) ClearLockItem();
}

void RewardedVideoController::SimpleLockDialogYes() {
    // Drops the timed item so that this advert pays for the lock alone; RewardDialogYes does the
    // reverse.
    ClearTimeBasedItem();
    ShowVideoBanner();
}

void RewardedVideoController::ShowShopLockDialog() {
    SetActive(shopLockDialogUI, true);
}

// Leaves currentLockItem set, which does no harm to later adverts because a shop lock has no
// handler on their event.
void RewardedVideoController::CloseShopLockDialog() {
    SetActive(shopLockDialogUI, false);
}

void RewardedVideoController::ShopLockDialogYes() {
    LockItem* item = currentLockItem.Get();
    if (!item) return;  // no lock is being handled
    // Tested here although Buy tests it too, because Buy returns without a sign. With 99 against a
    // price of 100 the deny sound plays and the dialog stays open.
    if (currency < item->price) {
        PlayDeny();
        return;
    }
    CloseShopLockDialog();
    item->Buy();
    UpdateCurrencyUI();
    PlaySuccess();
}

void RewardedVideoController::ShowRewardDialog() {
    SetActive(rewardDialogUI, true);
}

void RewardedVideoController::CloseRewardDialog() {
    // Runs on dismissal as well as after an advert, so a timed item whose offer was closed cannot
    // collect from a later one.
    ClearTimeBasedItem();
    SetActive(rewardDialogUI, false);
}

void RewardedVideoController::RewardDialogYes() {
    // Releases the current lock, global ones included, so that an advert watched for the reward
    // does not also unlock it.
    ClearLockItem();
    ShowVideoBanner();
}

void RewardedVideoController::PlaySound(std::shared_ptr<const AudioClip> clip) {
    if (AudioSource* source = aSource.Get()) source->PlayOneShot(std::move(clip));
}

void RewardedVideoController::PlaySuccess() {
    PlaySound(successSound);
}

void RewardedVideoController::PlayDeny() {
    PlaySound(denySound);
}

void RewardedVideoController::VideoReward() {
    AddCurrency(videoRewardAmount);
}

// The value is not checked, so a negative one lowers the balance. Saving and refreshing the label
// are separate calls, as neither does the other's work.
void RewardedVideoController::AddCurrency(int32_t value) {
    currency = ShopController::WrappingSum(currency, value);
    SaveCurrency();
    UpdateCurrencyUI();
}

// Changing currency alone reaches neither the store nor ShareBalance, so AddCurrency and
// LockItem::Buy both call this after their change.
void RewardedVideoController::SaveCurrency() {
    prefs().SetInt(ShopController::kCurrencyKey, currency);
    ShopController::ShareBalance(currency, *this);
}

void RewardedVideoController::UpdateCurrencyUI() {
    SetText(currencyLabel, std::to_string(currency));
}

std::string RewardedVideoController::SecondsToTime(float seconds) {
    // Truncated toward zero; values beyond the 32-bit range read as its ends, and NaN as 0.
    int32_t s = 0;
    // Converting a float outside the int32_t range, or NaN, is undefined in C++, so these cases
    // are settled before the cast. The upper bound is 2147483648 because a float holds it exactly,
    // while 2147483647 would round up to it.
    if (std::isnan(seconds))
        s = 0;
    else if (seconds >= 2147483648.0f)
        s = std::numeric_limits<int32_t>::max();
    else if (seconds <= -2147483648.0f)
        s = std::numeric_limits<int32_t>::min();
    else
        s = static_cast<int32_t>(seconds);
    // For 125.9 seconds s is 125, giving 2 and 5, shown as "2:05". Division truncates toward zero,
    // so -65 gives -1 and -5.
    const int32_t minutes = s / 60;
    const int32_t rest = s % 60;
    char text[32];
    // The seconds carry their own sign, so that %02d pads the digits alone: -65 reads "-1:-05" and
    // -5 reads "0:-05". The longest result, "-35791394:-08" for the lowest value, fits the buffer
    // easily.
    std::snprintf(text, sizeof text, "%d:%s%02d", minutes, rest < 0 ? "-" : "", rest < 0 ? -rest : rest);
    return text;
}

}  // namespace rc

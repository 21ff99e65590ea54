/*
 * Counts down a reward's cool-down and pays the reward after an advert. Start compares the stored
 * claim time with the clock, Update then raises the fill until it reaches 1 and sets `available`,
 * and ShowUserDialog makes this item the controller's pending reward. OnVideoShown credits the
 * balance and starts the next cool-down. Spans are measured from `oldDate`, so a claim must move
 * it together with the stored text.
 */
#include "economy/TimeBasedItem.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "economy/DateTimeCode.h"
#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void TimeBasedItem::Settings(SettingList<TimeBasedItem>& s) {
    s.Add("itemIndex", &TimeBasedItem::itemIndex)
        .Add("timeBetweenOperations", &TimeBasedItem::timeBetweenOperations)
        .Add("available", &TimeBasedItem::available)
        .Add("timeIndicator", &TimeBasedItem::timeIndicator)
        .Add("availableEffect", &TimeBasedItem::availableEffect)
        .Add("timerLabel", &TimeBasedItem::timerLabel)
        .Add("difference", &TimeBasedItem::difference)
        .Add("vc", &TimeBasedItem::vc)
        .Operation("ShowUserDialog", &TimeBasedItem::ShowUserDialog)
        .Operation("OnVideoShown", &TimeBasedItem::OnVideoShown);
}

void TimeBasedItem::Start() {
    vc = RewardedVideoController::Instance;
    if (!vc) Log::Error("RewardedVideoController not found!");
    StartUpCheck();
}

void TimeBasedItem::StartUpCheck() {
    currentDate = engine().clock.Now();
    const std::string key = Key(itemIndex);
    // Without a stored claim the current moment stands in, and if it decodes to an equal moment,
    // the comparison below leaves the scene's `available` as it is.
    const std::string stored = prefs().GetString(key, DateTimeCode::Text(currentDate));
    int64_t code = 0;
    std::optional<DateTime> claimed;
    if (!DateTimeCode::ParseWholeNumber(stored, code)) {
        Log::Error(key + ": the stored claim time \"" + stored + "\" is not a whole number");
    } else if (!(claimed = DateTimeCode::Decode(code))) {
        Log::Error(key + ": the stored claim time " + stored + " is not a date-time code");
    }
    if (!claimed) {
        // The earliest moment: the cool-down is long over, and the first frame makes the reward available.
        oldDate = DateTime{};
        return;
    }
    oldDate = *claimed;
    if (!(oldDate == currentDate)) {
        // A claim 4000 seconds ago passes a cool-down of 3600 and fills the indicator; one 900
        // seconds ago starts at 0, and Update raises it to 0.25.
        difference = currentDate.SecondsSince(oldDate);
        available = difference >= timeBetweenOperations;
        if (FilledSprite* indicator = timeIndicator.Get()) indicator->SetFill(available ? 1.0f : 0.0f);
    }
    ApplyEffect();
}

void TimeBasedItem::Update() {
    currentDate = engine().clock.Now();
    if (!available) {
        difference = currentDate.SecondsSince(oldDate);
        // A clock set back before the claim makes the difference negative. The share then stays at
        // 0 and the label shows more than the full cool-down: with 3600, a difference of -600
        // reads "70:00".
        const float share = std::clamp(static_cast<float>(difference / timeBetweenOperations), 0.0f, 1.0f);
        FilledSprite* indicator = timeIndicator.Get();
        if (indicator) indicator->SetFill(share);
        // Where there is an indicator, its own fill decides; otherwise the computed share does.
        if ((indicator ? indicator->fill() : share) >= 1) {
            available = true;
            ApplyEffect();
        }
    }
    if (TextLabel* label = timerLabel.Get(); label && !available)
        label->text = RewardedVideoController::SecondsToTime(
            static_cast<float>(static_cast<double>(timeBetweenOperations) - difference));
}

void TimeBasedItem::ShowUserDialog() {
    RewardedVideoController* controller = vc.Get();
    if (!available) {
        if (controller) controller->PlaySound(controller->denySound);
        return;
    }
    if (!controller) return;
    controller->ShowRewardDialog();
    controller->SetTimeBasedItem(*this);
}

void TimeBasedItem::OnVideoShown() {
    if (RewardedVideoController* controller = RewardedVideoController::Instance.Get()) {
        controller->currency =
            ShopController::WrappingSum(controller->currency, controller->videoRewardAmount);
        controller->SaveCurrency();
        controller->UpdateCurrencyUI();
    }
    // Uses the time read by the last Update and puts the same value in `oldDate`, so the cool-down
    // in memory and the one restored later rest on the same moment.
    prefs().SetString(Key(itemIndex), DateTimeCode::Text(currentDate));
    oldDate = currentDate;
    available = false;
    ApplyEffect();
    // The claim takes its own handler out of the list, so that a later grant cannot pay it again.
    AdsManager::OnRewardedVideoShown -=
        AdsManager::Callbacks::Handler::Of(*this, &TimeBasedItem::OnVideoShown);
}

void TimeBasedItem::ApplyEffect() {
    if (SceneObject* effect = availableEffect.Get()) effect->SetActive(available);
    if (TextLabel* label = timerLabel.Get()) label->sceneObject().SetActive(!available);
}

}  // namespace rc

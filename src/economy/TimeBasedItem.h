#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/TextLabel.h"

namespace rc {

class RewardedVideoController;

// A reward claimed once per cool-down (an hour by default) by watching a rewarded advert; a claim adds the
// rewarded-video controller's `videoRewardAmount` to the balance. The moment of the last claim is stored
// under "timebaseditem_" + index as the text of its date-time code, so the cool-down runs on while the game
// is closed. The time comes from the engine's clock; spans are measured between the moments themselves, so
// a daylight-saving change neither shortens nor lengthens a cool-down.
class TimeBasedItem : public Component {
public:
    int32_t itemIndex = 0;
    float timeBetweenOperations = 3600;  // seconds
    bool available = false;              // the scene's value holds until a claim has been stored
    Ref<FilledSprite> timeIndicator;     // the elapsed share of the cool-down
    Ref<SceneObject> availableEffect;    // active while the reward can be claimed
    Ref<TextLabel> timerLabel;           // active while it cannot; shows the time left
    DateTime currentDate;                // this frame's local time
    DateTime oldDate;                    // the last claim's local time
    double difference = 0;               // seconds from oldDate to currentDate, as last computed
    Ref<RewardedVideoController> vc;

    static void Settings(SettingList<TimeBasedItem>& s);
    static std::string Key(int32_t index) { return "timebaseditem_" + std::to_string(index); }

    void Start() override;
    void Update() override;

    // Offers the reward dialog when the reward can be claimed, else plays the deny sound.
    void ShowUserDialog();
    // The claim, run when the rewarded advert grants its reward.
    void OnVideoShown();

private:
    void StartUpCheck();
    void ApplyEffect();
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rc {

class Train1;

// The station's timetable and departure board: counts down `delay` seconds to the next train on the bar,
// announces it, and once the train has opened its doors counts down the stop (about 19.8 s) before sending it
// off and starting the next countdown. Runs on physics steps.
class Timer : public Component {
public:
    Ref<Image> bar;
    Ref<Text> text;
    float delay = 30;  // seconds of countdown to the next train

    static constexpr const char* kCountdownText = "Next demo train";
    static constexpr const char* kArrivingText = "Train arriving shortly";
    static constexpr const char* kStopText = "Leaving station";

    static void Settings(SettingList<Timer>& s);

    void Start() override;
    void FixedUpdate() override;

    bool starting() const { return starting_; }

private:
    Routine InsideTrainAnnouncement();

    Ref<Train1> train;
    bool starting_ = true;
    bool isSet = false;
};

}  // namespace rc

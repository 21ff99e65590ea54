#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Turns its object about the vertical axis at a steady rate of scaled time.
class SampleSpinner : public Component {
public:
    float degreesPerSecond = 90;
    static void Settings(SettingList<SampleSpinner>& s);
    void Update() override;
};

}  // namespace rc

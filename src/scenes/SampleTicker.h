#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

// The sample scene's clock: logs a tick with the truck's speed and gear every `interval` seconds, reports the
// spinner's heading when Space is pressed, and counts the runs of the sample in the preference store.
class SampleTicker : public Component {
public:
    float interval = 1;
    Ref<Transform> spinner;
    Ref<VehicleController> truck;
    static void Settings(SettingList<SampleTicker>& s);

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    Routine Tick();
    int ticks_ = 0;
};

}  // namespace rc

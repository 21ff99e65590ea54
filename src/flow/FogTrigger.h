#pragma once

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// A trigger volume that, when the player enters it, fades the scene's fog colour and density toward its own
// values, a step each frame. Only the trigger entered last fades: entering one stops the fade of the one
// before. Its own renderer (the volume's outline in the editor's eyes) is hidden at start.
class FogTrigger : public Component {
public:
    Color fogColor{0, 0, 0, 1};
    float targetDensity = 0.01f;
    float changeTimeSpeed = 1;
    bool isColorChange = false;

    // The trigger entered last, class-wide.
    static inline Ref<FogTrigger> activeTrigger;

    static void Settings(SettingList<FogTrigger>& s) {
        s.Add("fogColor", &FogTrigger::fogColor)
            .Add("targetDensity", &FogTrigger::targetDensity)
            .Add("changeTimeSpeed", &FogTrigger::changeTimeSpeed)
            .Add("isColorChange", &FogTrigger::isColorChange)
            .Operation("StopUpdateFog", &FogTrigger::StopUpdateFog)
            .Operation("UpdateFog", &FogTrigger::UpdateFog);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void StopUpdateFog() { isColorChange = false; }
    // One fade step by this frame's time; it stops once the density is within 5% of the target.
    void UpdateFog();
};

}  // namespace rc

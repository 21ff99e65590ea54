#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"

namespace rc {

class VehicleController;

// The engine of a vehicle as the player hears and reads it, on the same object as its VehicleController: a
// gearbox that picks the gear from the speed, and a looping engine sound on the object's AudioSource (one is
// added when there is none) whose pitch follows the revs within the gear.
//
// Gears: gearRatios holds the shift points as fractions of the controller's top speed, rising; n points make
// n + 1 forward gears. The box shifts up once the speed passes a point and back down only once it has fallen
// shiftHysteresis below it, so a speed hovering at a shift point keeps its gear. Reversing uses the first
// gear, its revs measured against the reverse top speed.
class EngineAudio final : public Component {
public:
    std::vector<float> gearRatios = {0.2f, 0.4f, 0.6f, 0.8f};
    float shiftHysteresis = 0.04f;  // fraction of top speed
    float idlePitch = 0.8f;         // pitch at the bottom of a gear
    float maxPitch = 2.0f;          // pitch at its top
    std::string clipPath = "Sounds/engine";

    static void Settings(SettingList<EngineAudio>& s);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    // The current gear: 0 is the first forward gear.
    int gear() const { return gear_; }
    // Where the engine runs within the gear, 0..1.
    float revs() const { return revs_; }
    AudioSource* source() const { return source_.Get(); }

private:
    std::string Name() const;
    void CheckRatios();
    void Play();

    Ref<VehicleController> vehicle_;
    Ref<AudioSource> source_;
    std::vector<float> checkedFrom_;  // gearRatios as last checked
    std::vector<float> shiftPoints_;  // the usable part of them
    bool warnedHysteresis_ = false;
    bool started_ = false;
    int gear_ = 0;
    float revs_ = 0;
};

}  // namespace rc

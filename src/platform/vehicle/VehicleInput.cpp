/*
 * Reads the buttons, keys and tilt afresh in each fixed step and hands the result to a
 * VehicleController, which holds it until the next call. Opposing controls are subtracted, so
 * pressing both gives zero. The accelerometer scheme changes only how steering is read; throttle
 * and handbrake are the same in both. A step that finds no controller ends after at most one
 * warning.
 */
#include "platform/vehicle/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/InputState.h"
#include "platform/ui/HoldButton.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

namespace {

bool Held(const Ref<HoldButton>& button) {
    const HoldButton* b = button.Get();
    return b && b->isHeld();
}

}  // namespace

void VehicleInput::Settings(SettingList<VehicleInput>& s) {
    s.Add("vehicle", &VehicleInput::vehicle)
        .Add("scheme", &VehicleInput::scheme)
        .Add("gasButton", &VehicleInput::gasButton)
        .Add("brakeButton", &VehicleInput::brakeButton)
        .Add("leftButton", &VehicleInput::leftButton)
        .Add("rightButton", &VehicleInput::rightButton)
        .Add("handbrakeButton", &VehicleInput::handbrakeButton)
        .Add("useKeyboard", &VehicleInput::useKeyboard)
        .Add("tiltSensitivity", &VehicleInput::tiltSensitivity)
        .Add("tiltDeadZone", &VehicleInput::tiltDeadZone);
}

// A set reference wins over the controller on the same object. The lookup runs on each call, so a
// changed `vehicle` counts from the next step.
VehicleController* VehicleInput::Target() const {
    if (VehicleController* v = vehicle.Get()) return v;
    return GetComponent<VehicleController>();
}

float VehicleInput::ReadThrottle() const {
    const InputState& in = input();
    const bool keys = useKeyboard;
    const bool gas = Held(gasButton) || (keys && (in.GetKey("W") || in.GetKey("UpArrow")));
    const bool brake = Held(brakeButton) || (keys && (in.GetKey("S") || in.GetKey("DownArrow")));
    return (gas ? 1.0f : 0.0f) - (brake ? 1.0f : 0.0f);
}

float VehicleInput::ReadSteer() const {
    if (scheme == ControlScheme::Accelerometer) {
        const float tilt = input().GetAxis("Tilt");
        // The negated comparison also turns a NaN tilt into 0. The dead zone is not subtracted
        // from what passes: with the default settings 0.04 gives 0, 0.06 gives 0.12 and 0.5 or
        // more steers fully.
        if (!(std::abs(tilt) >= tiltDeadZone) || !std::isfinite(tiltSensitivity)) return 0;
        return std::clamp(tilt * tiltSensitivity, -1.0f, 1.0f);
    }
    const InputState& in = input();
    const bool keys = useKeyboard;
    const bool left = Held(leftButton) || (keys && (in.GetKey("A") || in.GetKey("LeftArrow")));
    const bool right = Held(rightButton) || (keys && (in.GetKey("D") || in.GetKey("RightArrow")));
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

bool VehicleInput::ReadHandbrake() const {
    return Held(handbrakeButton) || (useKeyboard && input().GetKey("Space"));
}

void VehicleInput::FixedUpdate() {
    VehicleController* v = Target();
    if (!v) {
        if (!warnedVehicle_)
            Log::Warning("VehicleInput on \"" + sceneObject().name + "\" has no VehicleController to drive");
        warnedVehicle_ = true;
        return;
    }
    // Rearms the warning, so losing the controller later is logged again.
    warnedVehicle_ = false;
    v->SetInputs(ReadThrottle(), ReadSteer());
    v->SetHandbrake(ReadHandbrake());
}

void VehicleInput::OnDisable() {
    // The controller keeps applying its last inputs, so a held throttle would pull on without
    // this.
    if (VehicleController* v = Target()) {
        v->SetInputs(0, 0);
        v->SetHandbrake(false);
    }
}

}  // namespace rc

#pragma once

#include <array>

#include "platform/core/EnumName.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

class HoldButton;
class VehicleController;

// How the player drives: Simple steers with the on-screen left and right buttons (or the keyboard); the
// accelerometer scheme steers by tilting the device. Both take gas and brake from the on-screen buttons or
// the keyboard. The values match the mission's ControlsType.
enum class ControlScheme { Simple = 0, Accelerometer = 1 };
constexpr auto NamesOf(ControlScheme) {
    return std::array{EnumName<ControlScheme>{ControlScheme::Simple, "Simple"},
                      EnumName<ControlScheme>{ControlScheme::Accelerometer, "Accelerometer"}};
}

// Turns the player's controls into driving inputs for a VehicleController: the keyboard (W / Up arrow gas,
// S / Down arrow brake and reverse, A / Left arrow and D / Right arrow steering, Space handbrake), the hold
// buttons of the on-screen control panel, and in the accelerometer scheme the device's tilt, which the
// runtime feeds as the input axis "Tilt" (-1..1, positive tilted right).
//
// It feeds the controller in every fixed step, just before the physics step, from the input of the frame the
// step belongs to, so a press is driven on in the same frame. Disabling it lets go of every input.
class VehicleInput final : public Component {
public:
    Ref<VehicleController> vehicle;  // empty: the controller on this object
    // The control scheme. Set from outside by the mission's settings holder (the player's choice in the
    // control chooser), which this package does not know; Simple until then.
    ControlScheme scheme = ControlScheme::Simple;
    Ref<HoldButton> gasButton;
    Ref<HoldButton> brakeButton;
    Ref<HoldButton> leftButton;
    Ref<HoldButton> rightButton;
    Ref<HoldButton> handbrakeButton;
    bool useKeyboard = true;
    float tiltSensitivity = 2;   // steering per unit of tilt: 0.5 of tilt steers fully
    float tiltDeadZone = 0.05f;  // tilts smaller than this steer straight

    static void Settings(SettingList<VehicleInput>& s);

    void FixedUpdate() override;
    void OnDisable() override;

    // The inputs as read now: throttle and steering in -1..1, and the handbrake.
    float ReadThrottle() const;
    float ReadSteer() const;
    bool ReadHandbrake() const;

private:
    VehicleController* Target() const;

    bool warnedVehicle_ = false;
};

}  // namespace rc

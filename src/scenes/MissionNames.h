#pragma once

#include <string_view>

// The names of the mission scenes' objects that their driver, input scripts and the scene itself look up.
namespace rc::mission_names {

// The livery carousel.
constexpr std::string_view kLeftButton = "LeftButton";
constexpr std::string_view kRightButton = "RightButton";
constexpr std::string_view kLoadButton = "LoadButton";

// The pedals and the steering buttons, hold-buttons drawn with the sprite "pedal_<name>".
constexpr std::string_view kGas = "Gas";
constexpr std::string_view kBrake = "Brake";
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kRight = "Right";

// The launch controls, in the order they show, and the distance run's finish.
constexpr std::string_view kDoorButton = "DoorButton";
constexpr std::string_view kRocketButton = "RocketButton";
constexpr std::string_view kLaunchButton = "LaunchButton";
constexpr std::string_view kFinishButton = "FinishButton";

// The cabin view and its engine lever.
constexpr std::string_view kCabin = "Cabin";
constexpr std::string_view kLeverImage = "LeverImage";

constexpr std::string_view kTopBar = "TopBar";
constexpr std::string_view kCameraRig = "CameraRig";

}  // namespace rc::mission_names

/*
 * Turns speed, gear and distance values passed in by callers into needle rotation and label text,
 * and switches the control panels. It reads no game state itself, so the display changes only when
 * an update method is called. Awake puts the standstill angle in the stored rotation, but the
 * sprite itself turns at the first UpdateSpeedometer.
 */
#include "mission/GameUIController.h"

#include <string>

#include "mission/Need.h"
#include "platform/core/Quaternion.h"

namespace rc {

void GameUIController::Settings(SettingList<GameUIController>& s) {
    s.Add("controlsContainer", &GameUIController::controlsContainer)
        .Add("accelerometerControls", &GameUIController::accelerometerControls)
        .Add("simpleControls", &GameUIController::simpleControls)
        .Add("gearLabel", &GameUIController::gearLabel)
        .Add("distanceLabel", &GameUIController::distanceLabel)
        .Add("speedometerSprite", &GameUIController::speedometerSprite)
        .Add("speedometerAngles", &GameUIController::speedometerAngles)
        .Add("nStep", &GameUIController::nStep)
        .Operation("OpenControlsChooser", &GameUIController::OpenControlsChooser)
        .Operation("CloseControlsChooser", &GameUIController::CloseControlsChooser)
        .Operation("SelectAcceleration", &GameUIController::SelectAcceleration)
        .Operation("SelectSimpleControls", &GameUIController::SelectSimpleControls);
}

void GameUIController::Awake() {
    Instance = this;
    speedometerRotation = {0, 0, speedometerAngles.x};
}

// The angle falls by 3 degrees per unit of speed and is then clamped. With x = 132 and y = -132,
// speed 20 gives 72, speed 100 gives -168 and is held at -132, and speed -5 gives 147 and is held
// at 132.
void GameUIController::UpdateSpeedometer(float speed) {
    float angle = speedometerAngles.x + speed * -3.0f;
    // The lower bound is tested first, so a pair with y above x pins the needle at y.
    if (angle < speedometerAngles.y)
        angle = speedometerAngles.y;
    else if (angle > speedometerAngles.x)
        angle = speedometerAngles.x;
    speedometerRotation.z = angle;
    Need(speedometerSprite, "GameUIController", "speedometerSprite").localRotation =
        Quaternion::Euler(speedometerRotation.x, speedometerRotation.y, angle);
}

void GameUIController::UpdateGearLabel(int gearValue, float speedValue) {
    const float s = nStep;
    std::string text;
    if (speedValue < -s)
        text = "R";
    else if (-s < speedValue && speedValue < s)
        text = "P";
    else
        text = std::to_string(gearValue + 1);
    Need(gearLabel, "GameUIController", "gearLabel").text = std::move(text);
}

void GameUIController::UpdateDistanceLabel(int value) {
    Need(distanceLabel, "GameUIController", "distanceLabel").text = std::to_string(value);
}

// Opening and closing touch only the container; picking a scheme doesn't close it.
void GameUIController::OpenControlsChooser() {
    Need(controlsContainer, "GameUIController", "controlsContainer").SetActive(true);
}

void GameUIController::CloseControlsChooser() {
    Need(controlsContainer, "GameUIController", "controlsContainer").SetActive(false);
}

// Swaps the visible panel only. It and SelectSimpleControls set both panels each time, so
// repeating a choice is harmless and one panel is left showing.
void GameUIController::SelectAcceleration() {
    Need(simpleControls, "GameUIController", "simpleControls").SetActive(false);
    Need(accelerometerControls, "GameUIController", "accelerometerControls").SetActive(true);
}

void GameUIController::SelectSimpleControls() {
    Need(simpleControls, "GameUIController", "simpleControls").SetActive(true);
    Need(accelerometerControls, "GameUIController", "accelerometerControls").SetActive(false);
}

}  // namespace rc

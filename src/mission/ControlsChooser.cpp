/*
 * Shows and hides the chooser panel and writes the chosen scheme into the shared GameSettings
 * instance. Choosing and closing are separate operations: a choice leaves the panel open, and
 * closing it changes no setting.
 */
#include "mission/ControlsChooser.h"

#include "mission/GameSettings.h"
#include "mission/Need.h"

namespace rc {

void ControlsChooser::Settings(SettingList<ControlsChooser>& s) {
    s.Add("controlsContainer", &ControlsChooser::controlsContainer)
        .Operation("OpenControlsChooser", &ControlsChooser::OpenControlsChooser)
        .Operation("CloseControlsChooser", &ControlsChooser::CloseControlsChooser)
        .Operation("SelectAcceleration", &ControlsChooser::SelectAcceleration)
        .Operation("SelectSimpleControls", &ControlsChooser::SelectSimpleControls);
}

void ControlsChooser::OpenControlsChooser() {
    Need(controlsContainer, "ControlsChooser", "controlsContainer").SetActive(true);
}

void ControlsChooser::CloseControlsChooser() {
    Need(controlsContainer, "ControlsChooser", "controlsContainer").SetActive(false);
}

void ControlsChooser::SelectAcceleration() {
    // GameSettings sets its Instance in Awake, so one must have woken before a choice is made.
    // Only the field is written; the on-screen control panels are switched by GameUIController.
    Need(GameSettings::Instance, "ControlsChooser", "GameSettings.Instance").controlsType =
        ControlsType::Accelerometer;
}

void ControlsChooser::SelectSimpleControls() {
    Need(GameSettings::Instance, "ControlsChooser", "GameSettings.Instance").controlsType =
        ControlsType::Simple;
}

}  // namespace rc

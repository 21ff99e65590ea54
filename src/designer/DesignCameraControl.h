#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Moves the designer's camera over the ground: W, A, S, D pan it along the ground plane (relative to the way
// the view faces), Q and E turn it about the vertical axis; dragging with the middle button (two fingers on a
// touch screen) pans it as if the ground were pulled along, and the wheel (a pinch) moves it along its view,
// never lower than minHeight. It acts only while its object's camera is enabled, so that the same keys drive
// the car while the car's camera is in use.
class DesignCameraControl final : public Component {
public:
    float panSpeed = 120;    // world units per second
    float rotateSpeed = 60;  // degrees per second
    float dragPanSpeed = 2;  // world units per unit of "Mouse X" / "Mouse Y" while the middle button is held
    float zoomSpeed = 100;   // world units along the view per unit of "Mouse ScrollWheel"
    float minHeight = 5;     // the lowest the wheel takes the camera

    static void Settings(SettingList<DesignCameraControl>& s);

    void Update() override;
};

}  // namespace rc

#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Moves the designer's camera over the ground: W, A, S, D pan it along the ground plane (relative to the way
// the view faces), Q and E turn it about the vertical axis. It acts only while its object's camera is
// enabled, so that the same keys drive the car while the car's camera is in use.
class DesignCameraControl final : public Component {
public:
    float panSpeed = 120;    // world units per second
    float rotateSpeed = 60;  // degrees per second

    static void Settings(SettingList<DesignCameraControl>& s);

    void Update() override;
};

}  // namespace rc

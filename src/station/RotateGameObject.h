#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Spins its scene object every physics step: in local mode about its own up axis at `rot_speed_x` radians
// per second, otherwise in world space at (`rot_speed_x`, `rot_speed_y`, `rot_speed_z`) degrees per second.
class RotateGameObject : public Component {
public:
    float rot_speed_x = 0;
    float rot_speed_y = 0;
    float rot_speed_z = 0;
    bool local = false;

    static void Settings(SettingList<RotateGameObject>& s);

    void FixedUpdate() override;
};

}  // namespace rc

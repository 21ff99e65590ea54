#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

// Shakes its camera around the local position it had when enabled. Disabling it leaves the camera where the
// last shake put it.
class CameraShake : public Component {
public:
    float shakeAmount = 0.7f;

    static void Settings(SettingList<CameraShake>& s) { s.Add("shakeAmount", &CameraShake::shakeAmount); }

    void OnEnable() override;
    void Update() override;

private:
    Vector3 originalPos;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// Picks the wide camera on screens of 16:10 or wider and the tablet camera on narrower ones.
class CheckAspectRatio : public Component {
public:
    static constexpr double kWideRatio = 1.6;

    Ref<SceneObject> CameraHD;
    Ref<SceneObject> CameraTablet;

    static void Settings(SettingList<CheckAspectRatio>& s);

    void Start() override;

    float ratio() const { return aspectRatio; }

private:
    float aspectRatio = 0;
};

}  // namespace rc

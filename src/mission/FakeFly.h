#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// Moves its object straight up or down in world space, on request, until it passes a height bound. The bound
// is checked before each step, so the last step may pass it by up to one step.
class FakeFly : public Component {
public:
    float minY = 0;
    float maxY = 0;
    int direction = 0;  // 1 up, -1 down; anything else holds still
    bool isFly = false;
    float speed = 0;
    Ref<SceneObject> fakeGround;

    static void Settings(SettingList<FakeFly>& s);

    void Start() override;
    void Update() override;

    void MoveUp();
    void MoveDown();
    void StopFly();
};

}  // namespace rc

#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace rc {

class RLGame;

// The look of a pickup: one of its variants chosen at random, shown as that sprite on `renderer` or as the
// model of the same index in `models` (the others switched off). While the mission runs it either turns its
// look toward the camera now and then (a model only about the vertical, so it stays upright), or bobs
// between two fixed world heights and spins.
class PickUpItem : public Component {
public:
    static constexpr float kLowHeight = 1.3f;   // a bobbing pickup turns upward at or below this world height
    static constexpr float kHighHeight = 1.8f;  // and downward at or above this one

    std::vector<std::string> variants;
    Ref<SpriteRenderer> renderer;
    std::vector<Ref<SceneObject>> models;
    bool isBillBoard = false;
    bool isMoved = false;
    bool isRotate = false;
    float speed = 0;  // bobbing in units a second; spinning in hundreds of degrees a second
    float lookatTimeUpdate = 0.25f;

    static void Settings(SettingList<PickUpItem>& s);

    void Start() override;
    void Update() override;

private:
    float lookatTimer = 0;
    Vector3 direction = Vector3::Zero();
    Ref<Transform> cameraTransform;
    Ref<SceneObject> shownModel;
    Ref<RLGame> GS;
};

}  // namespace rc

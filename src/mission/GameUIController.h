#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace rc {

// The mission HUD: the speedometer needle, the gear and distance labels, and the switch between the two
// on-screen control panels.
class GameUIController : public Component, public Singleton<GameUIController> {
public:
    Ref<SceneObject> controlsContainer;
    Ref<SceneObject> accelerometerControls;
    Ref<SceneObject> simpleControls;
    Ref<TextLabel> gearLabel;
    Ref<TextLabel> distanceLabel;
    Ref<Transform> speedometerSprite;
    // x: the needle's angle at standstill and its upper bound; y: its lower bound. The needle turns 3 degrees
    // toward y per unit of forward speed.
    Vector2 speedometerAngles{-132, 132};
    float nStep = 0.5f;  // speed band around zero in which the gear label shows "P"

    static void Settings(SettingList<GameUIController>& s);

    void Awake() override;

    void UpdateSpeedometer(float speed);
    void UpdateGearLabel(int gearValue, float speedValue);
    void UpdateDistanceLabel(int value);
    void OpenControlsChooser();
    void CloseControlsChooser();
    void SelectAcceleration();
    void SelectSimpleControls();

    // The needle's last rotation as Euler angles; z is its angle.
    Vector3 needleRotation() const { return speedometerRotation; }

private:
    Vector3 speedometerRotation;
};

}  // namespace rc

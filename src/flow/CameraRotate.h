#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

class Transform;

// An orbit camera around a target point: a left-button drag orbits, the wheel zooms, a middle-button drag
// with left Alt and left Control held zooms too, and after a short idle time the camera circles the target by
// itself, easing in. Distance and rotation follow their desired values with damping. Every rate is per frame
// at a fixed step of 0.02, not the frame time, so the speeds follow the frame rate. Without a target it makes
// one, "Cam Target", `averageDistance` in front of the camera.
class CameraRotate : public Component {
public:
    static constexpr float kStep = 0.02f;

    Ref<Transform> targetObject;
    Vector3 targetOffset;
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float zoomDampening = 5;
    float rotateOnOff = 1;  // idle count above which the camera circles; 0 or less never

    static void Settings(SettingList<CameraRotate>& s);

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    // Folds an angle below -360 or above 360 by one turn, then holds it in min..max.
    static float ClampAngle(float angle, float min, float max);

    float desiredDistanceValue() const { return desiredDistance; }
    float currentDistanceValue() const { return currentDistance; }
    float yaw() const { return xDeg; }
    float pitch() const { return yDeg; }
    float idleTimerValue() const { return idleTimer; }

private:
    void Init();
    // Unsigned angle in degrees between two directions; 0 when either is (nearly) zero.
    static float AngleBetween(Vector3 from, Vector3 to);
    void TurnTowardDesired(float factor);

    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    Quaternion currentRotation;
    Quaternion desiredRotation;
    Quaternion rotation;
    Vector3 position;
    float idleTimer = 0;
    float idleSmooth = 0;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace rc {

// The station's walking player: a first-person character on a kinematic body. W/S walk forward and back,
// A/D step sideways, "Mouse X" turns the body and "Mouse Y" tilts the head. It keeps to floors by casting
// rays: it steps up ledges up to `stepHeight`, falls under gravity where there is no floor, and stops
// `radius` short of solid colliders taller than a step (bodies that physics moves are pushed instead). Its
// object is expected on the "Ignore Raycast" layer so that its rays do not see its own collider.
class FirstPersonWalker : public Component {
public:
    Ref<Transform> head;        // tilted by "Mouse Y"; carries the camera
    float walkSpeed = 3;        // units per second
    float lookSensitivity = 2;  // degrees per unit of a mouse axis
    float radius = 0.3f;
    float stepHeight = 0.45f;
    float gravity = 9.81f;

    static void Settings(SettingList<FirstPersonWalker>& s);

    void Start() override;
    void Update() override;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    bool grounded() const { return grounded_; }

private:
    // The part of `move` that keeps `radius` clear of solid colliders, sliding along a wall it meets.
    Vector3 Clear(Vector3 position, Vector3 move) const;
    // How far the body can go from `position` along `direction` (at most `distance`).
    float Reach(Vector3 position, Vector3 direction, float distance, Vector3* wallNormal) const;

    float yaw_ = 0;
    float pitch_ = 0;
    float verticalSpeed_ = 0;
    bool grounded_ = false;
};

}  // namespace rc

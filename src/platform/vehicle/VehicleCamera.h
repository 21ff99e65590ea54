#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

class Transform;

// A chase camera, on the camera's object: it follows a point fixed on the vehicle (`target`, such as the
// truck's child "TargetPoint"), closing on its place `distance` behind the target's heading and `height`
// above it at the rate `damping`, and keeps its straight-line distance to the target within minDistance and
// maxDistance however fast the target moves. It looks `lookAhead` metres ahead of the target along the
// heading. It moves in LateUpdate, after the frame's physics and Update, in scaled time: a frozen game
// freezes the camera too, while ResetCamera works at any time.
class VehicleCamera final : public Component {
public:
    Ref<Transform> target;
    float distance = 6;   // metres behind the target, along the ground
    float height = 2.5f;  // metres above it
    float damping = 4;    // per second: how quickly the camera closes on its place; 0 holds it there rigidly
    float lookAhead = 2;  // metres
    float minDistance = 3;  // bounds of the straight-line distance to the target
    float maxDistance = 12;

    static void Settings(SettingList<VehicleCamera>& s);

    void LateUpdate() override;
    // Snaps the camera to its place behind the target and points it at the target.
    void ResetCamera();

private:
    struct Checked {
        float distance, height, damping, lookAhead, minDistance, maxDistance;
    };
    std::string Name() const;
    Checked Check();
    Vector3 Heading(const Transform& t) const;
    Vector3 Place(const Transform& t, const Checked& c) const;
    Vector3 Bound(Vector3 position, Vector3 targetPosition, const Checked& c) const;

    std::string reported_;
    bool warnedTarget_ = false;
};

}  // namespace rc

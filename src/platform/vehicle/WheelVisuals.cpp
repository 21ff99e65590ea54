#include "platform/vehicle/WheelVisuals.h"

#include "platform/core/Quaternion.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

void WheelVisuals::Settings(SettingList<WheelVisuals>& s) {
    s.Add("wheels", &WheelVisuals::wheels);
}

void WheelVisuals::Awake() {
    vehicle_ = sceneObject().GetComponentInParent<VehicleController>();
}

void WheelVisuals::LateUpdate() {
    if (!vehicle_) return;
    const std::vector<WheelState>& states = vehicle_->wheels();
    for (std::size_t i = 0; i < wheels.size() && i < states.size(); ++i) {
        if (!wheels[i]) continue;
        const WheelState& w = states[i];
        Transform& t = *wheels[i];
        t.localPosition = w.connectionPoint + Vector3::Down() * w.suspensionLength;
        // Steer about the vehicle's up axis, then roll about the turned axle: forward rolling turns the
        // tyre's top forwards, a positive turn about x.
        t.localRotation = Quaternion::Euler(0, w.steerAngle, 0) * Quaternion::Euler(w.rotation, 0, 0);
    }
}

}  // namespace rc

#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace rc {

class VehicleController;

// Makes a vehicle's wheel models follow its wheels: each frame every listed wheel object sits where its wheel
// hangs on the suspension, turned by its steering angle and rolled by its rotation, as the VehicleController
// on this object or one above it last stepped them. The wheel objects are children of the vehicle's object
// (or of an unmoved child of it), in the order of the controller's wheel layout; their axles run along x.
// Entries beyond the layout, and empty ones, are left where they are.
class WheelVisuals final : public Component {
public:
    std::vector<Ref<Transform>> wheels;

    static void Settings(SettingList<WheelVisuals>& s);

    void Awake() override;
    void LateUpdate() override;

private:
    Ref<VehicleController> vehicle_;
};

}  // namespace rc

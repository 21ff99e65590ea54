/*
 * Asks ComponentType::Of for each vehicle component type in turn; a component added to the package
 * needs its own call here to be known by name before a run.
 */
#include "platform/vehicle/VehicleComponentTypes.h"

#include "platform/scene/ComponentType.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/WheelVisuals.h"

namespace rc {

void RegisterVehicleComponentTypes() {
    ComponentType::Of<VehicleController>();
    ComponentType::Of<EngineAudio>();
    ComponentType::Of<VehicleCamera>();
    ComponentType::Of<VehicleInput>();
    ComponentType::Of<WheelVisuals>();
}

}  // namespace rc

/*
 * Sets up a btRaycastVehicle that works on the chassis and casts its wheel rays through
 * raycaster_; it keeps pointers to both, so they have to live as long as it does.
 */
#include "platform/vehicle/VehiclePhysics.h"

#include <btBulletDynamicsCommon.h>

namespace rc {

VehiclePhysics::VehiclePhysics(PhysicsWorld& world, btRigidBody& chassis, ObjectId chassisId,
                               std::function<void(float)> step)
    : chassis_(chassis), raycaster_(world, chassisId), step_(std::move(step)) {
    vehicle_ =
        std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), &chassis_, &raycaster_);
    // Our axes: x right, y up, z forward.
    vehicle_->setCoordinateSystem(0, 1, 2);
}

VehiclePhysics::~VehiclePhysics() = default;

}  // namespace rc

#pragma once

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/vehicle/WheelRaycaster.h"

class btRaycastVehicle;
class btRigidBody;

namespace rc {

class PhysicsWorld;

// The Bullet side of one vehicle: a btRaycastVehicle on the chassis body, the ray caster its wheels look
// through, and the action that runs the owner's vehicle step inside each Bullet step (after the bodies have
// moved, before the poses go back to the transforms). Its owner adds it to Bullet's world and takes it off
// again before destroying it.
class VehiclePhysics final : public btActionInterface {
public:
    VehiclePhysics(PhysicsWorld& world, btRigidBody& chassis, ObjectId chassisId,
                   std::function<void(float)> step);
    ~VehiclePhysics() override;
    VehiclePhysics(const VehiclePhysics&) = delete;
    VehiclePhysics& operator=(const VehiclePhysics&) = delete;

    btRaycastVehicle& vehicle() { return *vehicle_; }
    btRigidBody& chassis() { return chassis_; }
    WheelRaycaster& raycaster() { return raycaster_; }

    void updateAction(btCollisionWorld*, btScalar step) override { step_(static_cast<float>(step)); }
    void debugDraw(btIDebugDraw*) override {}

private:
    btRigidBody& chassis_;
    WheelRaycaster raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::function<void(float)> step_;
};

}  // namespace rc

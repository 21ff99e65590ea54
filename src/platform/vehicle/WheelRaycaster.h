#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"

namespace rc {

class PhysicsWorld;

// What a vehicle's wheels look through: the engine's own ray casts, so that wheels meet terrains and
// colliders exactly as every other query does, leaving out triggers and the vehicle's own body.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsWorld& world, ObjectId ownBody) : world_(world), ownBody_(ownBody) {}

    int layerMask = Layers::kDefaultRaycastMask;

    // Called inside Bullet's step, when every collider is where its transform is: the transforms are not
    // compared again.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    // The nearest solid hit within `length` on anything but the body `ownBody`.
    static bool Cast(PhysicsWorld& world, const Ray& ray, float length, int layerMask, ObjectId ownBody,
                     RaycastHit& hit);

private:
    PhysicsWorld& world_;
    ObjectId ownBody_;
};

}  // namespace rc

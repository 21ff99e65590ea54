#include "platform/vehicle/WheelRaycaster.h"

#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsWorld.h"

namespace rc {

bool WheelRaycaster::Cast(PhysicsWorld& world, const Ray& ray, float length, int layerMask, ObjectId ownBody,
                          RaycastHit& hit) {
    if (!world.Raycast(ray, length, layerMask, &hit, QueryTriggers::Ignore)) return false;
    if (hit.rigidbody.Id() != ownBody) return true;
    // The nearest hit is the vehicle itself (a ray starting inside its chassis): look past it.
    for (RaycastHit& h : world.RaycastAll(ray, length, layerMask, QueryTriggers::Ignore))
        if (h.rigidbody.Id() != ownBody) {
            hit = h;
            return true;
        }
    return false;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const Vector3 origin = FromBullet(from);
    const Vector3 delta = FromBullet(to) - origin;
    const float length = delta.Magnitude();
    if (!(length > 0)) return nullptr;
    const bool sync = world_.autoSyncTransforms;
    world_.autoSyncTransforms = false;
    RaycastHit hit;
    const bool found = Cast(world_, Ray(origin, delta), length, layerMask, ownBody_, hit);
    world_.autoSyncTransforms = sync;
    if (!found) return nullptr;
    result.m_hitPointInWorld = ToBullet(hit.point);
    result.m_hitNormalInWorld = ToBullet(hit.normal);
    result.m_distFraction = hit.distance / length;
    // The vehicle only asks whether something was hit; it treats the ground as fixed.
    return hit.collider.Get();
}

}  // namespace rc

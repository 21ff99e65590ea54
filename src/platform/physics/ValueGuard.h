#pragma once

#include <cmath>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionShape;

namespace rc {

struct BodySlot;
struct ColliderSlot;

// Judges every value on its way to Bullet (whose box tree breaks on boxes that are not finite) and words the
// refusals: a shape or pose must be finite and lie within PhysicsWorld::kReach of the origin on every axis.
// Each refusal is logged once until the collider or body is accepted again (the slots keep that state).
class ValueGuard {
public:
    static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    // A rotation Bullet can turn into a matrix.
    static bool GoodRotation(Quaternion q) {
        const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        return std::isfinite(n) && n > 1e-6f;
    }
    static bool WithinReach(Vector3 v) {
        const float r = PhysicsWorld::kReach;
        return std::abs(v.x) <= r && std::abs(v.y) <= r && std::abs(v.z) <= r;
    }

    // What keeps a shape at a pose out of Bullet, or nullptr: the pose and the shape's box must be finite,
    // and the box within reach.
    static const char* ShapeProblem(const btCollisionShape& shape, Vector3 position, Quaternion rotation);
    // Logs, once until the collider is placed as asked again, why its values are refused.
    static void RefuseCollider(ColliderSlot& slot, const char* problem, bool kept);
    // Whether a body may be put at a pose; logs the refusal once until one is accepted.
    static bool AcceptBodyPose(BodySlot& body, Vector3 position, Quaternion rotation);
    // Rays that are not finite would walk Bullet's box tree on NaN bounds: refused (logged), they hit
    // nothing.
    static bool BadRay(const Ray& ray, float maxDistance) {
        // v - v is 0 for a finite v and NaN otherwise: one test for all six components, without a branch
        // each (rays are cast by the thousand).
        const Vector3 o = ray.origin, d = ray.direction;
        const float spread =
            ((o.x - o.x) + (o.y - o.y)) + ((o.z - o.z) + (d.x - d.x)) + ((d.y - d.y) + (d.z - d.z));
        if (spread == 0 && maxDistance == maxDistance) return false;
        RefuseRay(ray, maxDistance);
        return true;
    }

    static std::string Text(Vector3 v);
    static std::string Text(Quaternion q);

private:
    static void RefuseRay(const Ray& ray, float maxDistance);
};

}  // namespace rc

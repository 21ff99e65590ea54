/*
 * Decides whether poses and shapes may go to Bullet and words the error line when they may not.
 * Colliders take two steps: ShapeProblem returns a reason or nullptr, and RefuseCollider logs that
 * reason. Bodies take one, as AcceptBodyPose both judges and logs. Both refusals go quiet while
 * the slot's refusing flag is set; AcceptBodyPose clears it for bodies, but nothing here clears it
 * for colliders.
 */
#include "platform/physics/ValueGuard.h"

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {

constexpr const char* kNotFinite = "is not finite";
constexpr const char* kBeyondReach = "reaches beyond 1e+06 m from the origin";

}  // namespace

const char* ValueGuard::ShapeProblem(const btCollisionShape& shape, Vector3 position, Quaternion rotation) {
    // Tested before the box is asked for, so that no matrix is built from a NaN or zero-length
    // rotation.
    if (!Finite(position) || !GoodRotation(rotation)) return kNotFinite;
    btVector3 lo, hi;
    shape.getAabb(ToBullet(position, rotation), lo, hi);
    // A finite pose can still give a box that is not, for example when huge extents overflow.
    if (!Finite(FromBullet(lo)) || !Finite(FromBullet(hi))) return kNotFinite;
    // The limit is per axis, so two corners within it put the whole box within it.
    return WithinReach(FromBullet(lo)) && WithinReach(FromBullet(hi)) ? nullptr : kBeyondReach;
}

std::string ValueGuard::Text(Vector3 v) {
    return SettingText<Vector3>::Format(v);
}

std::string ValueGuard::Text(Quaternion q) {
    using setting_text::FormatFloat;
    return "(" + FormatFloat(q.x) + ", " + FormatFloat(q.y) + ", " + FormatFloat(q.z) + ", " +
           FormatFloat(q.w) + ")";
}

void ValueGuard::RefuseCollider(ColliderSlot& s, const char* problem, bool kept) {
    if (s.refusing) return;
    s.refusing = true;
    const Collider& c = *s.collider;
    const Transform& t = c.transform();
    Log::Error("PhysicsWorld: " + c.Type().name + " on \"" + c.sceneObject().name + "\" (" + c.ShapeText() +
               ", center " + Text(c.center) + ", scale " + Text(t.lossyScale()) + ", at " +
               Text(t.position()) + ", rotation " + Text(t.rotation()) + ") " + problem +
               (kept ? "; it keeps its last good shape and place"
                     : "; it stays out of the physics world until it is given good values"));
}

bool ValueGuard::AcceptBodyPose(BodySlot& b, Vector3 position, Quaternion rotation) {
    if (Finite(position) && GoodRotation(rotation) && WithinReach(position)) {
        // Clearing the flag lets the next refusal be logged again.
        b.refusing = false;
        return true;
    }
    if (b.refusing) return false;
    b.refusing = true;
    Log::Error("PhysicsWorld: Rigidbody on \"" + b.rigidbody->sceneObject().name + "\" (at " +
               Text(position) + ", rotation " + Text(rotation) + ") " +
               (Finite(position) && GoodRotation(rotation) ? kBeyondReach : kNotFinite) +
               (b.posed ? "; it keeps its last good place"
                        : "; it stays out of the physics world until it is given good values"));
    return false;
}

void ValueGuard::RefuseRay(const Ray& ray, float maxDistance) {
    Log::Error("PhysicsWorld: a ray cast from " + Text(ray.origin) + " along " + Text(ray.direction) +
               " for " + setting_text::FormatFloat(maxDistance) + " m is not finite; it hits nothing");
}

}  // namespace rc

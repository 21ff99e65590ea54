/*
 * Enters a collider into its engine's physics world while it is enabled and passes written
 * settings on to the watches. slot_ ties the two together: while it is null, writes are not listed
 * and there are no bounds.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include "platform/physics/ColliderWatches.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
std::atomic<uint64_t> gNextSerial{1};
}  // namespace

Collider::Collider() : serial_(gNextSerial++) {}

// The copy is a collider of its own: it takes a fresh serial, and its slot_ stays null until it is
// registered itself.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(*this, other.isTrigger),
      center(*this, other.center),
      serial_(gNextSerial++) {}

void Collider::FieldWritten() {
    if (slot_) ColliderWatches::Touch(*slot_);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(engine()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the object itself; a disabled body is passed over and the search goes on upward.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject().Components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->enabled()) return body;
    return nullptr;
}

bool Collider::GetBounds(Vector3& min, Vector3& max) const {
    PhysicsWorld* world = slot_ ? engine().GetSystem<PhysicsWorld>() : nullptr;
    return world && world->ColliderBounds(*this, min, max);
}

void Collider::ShapePose(Vector3 position, Quaternion rotation, Vector3 scale, Vector3& shapePosition,
                         Quaternion& shapeRotation) const {
    // The center is scaled before it is rotated, as both it and the scale are along the object's
    // own axes.
    shapePosition = position + rotation * Vector3::Scale(center, scale);
    shapeRotation = rotation;
}

}  // namespace rc

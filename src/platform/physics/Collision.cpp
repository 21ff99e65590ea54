/*
 * Keeps the facts of one collision for its hooks. The other collider and its body are held as Refs
 * resolved on each call, so a Collision kept after they are gone gives nullptr.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace rc {

Collision::Collision(Collider& other, Rigidbody* otherBody, std::vector<ContactPoint> contacts,
                     Vector3 relativeVelocity)
    : collider_(other),
      rigidbody_(otherBody),
      contacts_(std::move(contacts)),
      relativeVelocity_(relativeVelocity) {}

Collider* Collision::collider() const {
    return collider_.Get();
}

Rigidbody* Collision::rigidbody() const {
    return rigidbody_.Get();
}

SceneObject* Collision::sceneObject() const {
    Collider* c = collider_.Get();
    return c ? &c->sceneObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider_.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace rc

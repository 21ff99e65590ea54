#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/ContactPoint.h"

namespace rc {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// What OnCollisionEnter hears: the other collider, its body, where the two touch and how fast they met.
class Collision {
public:
    Collision(Collider& other, Rigidbody* otherBody, std::vector<ContactPoint> contacts,
              Vector3 relativeVelocity);

    // The other collider, and the body it is simulated with (nullptr for a static collider, or once gone).
    Collider* collider() const;
    Rigidbody* rigidbody() const;
    // The other collider's object and transform (nullptr once it is gone).
    SceneObject* sceneObject() const;
    Transform* transform() const;
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    // This body's velocity less the other's, as they were before the step in which they met.
    Vector3 relativeVelocity() const { return relativeVelocity_; }

private:
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    std::vector<ContactPoint> contacts_;
    Vector3 relativeVelocity_;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace rc {

class Collider;

// One point where two colliders touch, as seen from the collider receiving the event: the normal points from
// the other collider toward this one, and separation is negative while they overlap.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

}  // namespace rc

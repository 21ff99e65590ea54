#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace rc {

class Transform;

// What a ray cast hit. The references read empty once their targets are destroyed, so a hit may be kept
// across frames.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // unit surface normal at the point, facing the ray
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider is simulated with; empty for static colliders

    // The hit collider's transform, nullptr when there is none (no hit, or the collider is gone).
    Transform* transform() const;
};

}  // namespace rc

/*
 * Resolves the collider reference on each call, so no transform pointer is kept in the hit.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace rc {

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace rc

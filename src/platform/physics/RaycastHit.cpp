/*
 * Finds the hit collider's transform through its reference, giving nullptr once that reads empty.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Transform.h"

namespace rc {

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace rc

/*
 * Turns a collision with a tagged object into a downward flight of the referenced FakeFly,
 * ignoring collisions where either object is missing.
 */
#include "mission/DropDown.h"

#include "platform/physics/Collision.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void DropDown::OnCollisionEnter(Collision& collision) {
    const SceneObject* other = collision.sceneObject();
    FakeFly* fly = ff.Get();
    if (!other || !fly || !other->CompareTag(kObstacleTag)) return;
    fly->isFly = true;
    fly->direction = -1;
}

}  // namespace rc

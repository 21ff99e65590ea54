/*
 * Turns a collision with an obstacle into a descent by setting the same FakeFly fields as its
 * MoveDown.
 */
#include "mission/DropDown.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collision.h"

namespace rc {

void DropDown::OnCollisionEnter(Collision& collision) {
    const SceneObject* other = collision.sceneObject();
    FakeFly* fly = ff.Get();
    if (!other || !fly || !other->CompareTag(kObstacleTag)) return;
    fly->isFly = true;
    fly->direction = -1;
}

}  // namespace rc

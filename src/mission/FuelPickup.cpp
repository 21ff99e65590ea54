/*
 * Accepts a trigger entry only while the item is out, the mission has started and the visitor has
 * the player tag.
 */
#include "mission/FuelPickup.h"

#include "mission/RLGame.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void FuelPickup::OnTriggerEnter(Collider& other) {
    PickUpItemsSpawn* point = spawn.Get();
    RLGame* game = RLGame::Instance.Get();
    if (!point || !point->isSpawn || !game || !game->isStart) return;
    if (!other.sceneObject().CompareTag(kPlayerTag)) return;
    game->IncraseFuel();
    point->UnSpawnItem();
}

}  // namespace rc

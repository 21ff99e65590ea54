/*
 * Shows and hides one scene object, with isSpawn and respawnTimer deciding when Update shows it
 * again.
 */
#include "mission/PickUpItemsSpawn.h"

#include "platform/scene/Engine.h"

namespace rc {

void PickUpItemsSpawn::Settings(SettingList<PickUpItemsSpawn>& s) {
    s.Add("itemModel", &PickUpItemsSpawn::itemModel)
        .Add("manualSpawner", &PickUpItemsSpawn::manualSpawner)
        .Add("timeToRespawn", &PickUpItemsSpawn::timeToRespawn)
        .Add("isSpawn", &PickUpItemsSpawn::isSpawn)
        .Operation("SpawnItem", &PickUpItemsSpawn::SpawnItem)
        .Operation("UnSpawnItem", &PickUpItemsSpawn::UnSpawnItem);
}

// The timer starts at 0, so the first frame spawns at once. It counts scaled time and therefore
// waits while the time scale is 0.
void PickUpItemsSpawn::Update() {
    if (manualSpawner || isSpawn) return;
    if (respawnTimer > 0)
        respawnTimer -= time().deltaTime;
    else
        SpawnItem();
}

void PickUpItemsSpawn::SpawnItem() {
    isSpawn = true;
    if (SceneObject* item = itemModel.Get()) item->SetActive(true);
}

// Clearing isSpawn lets Update count again, from the full timeToRespawn.
void PickUpItemsSpawn::UnSpawnItem() {
    isSpawn = false;
    respawnTimer = timeToRespawn;
    if (SceneObject* item = itemModel.Get()) item->SetActive(false);
}

}  // namespace rc

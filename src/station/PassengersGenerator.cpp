#include "station/PassengersGenerator.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void PassengersGenerator::Settings(SettingList<PassengersGenerator>& s) {
    s.Add("spawnPoints", &PassengersGenerator::spawnPoints)
        .Add("itemChance", &PassengersGenerator::itemChance)
        .Operation("GenerateItems", &PassengersGenerator::GenerateItems);
}

void PassengersGenerator::Start() {
    GenerateItems();
}

void PassengersGenerator::OnTriggerEnter(Collider& other) {
    if (other.sceneObject().CompareTag(kPlayerTag)) GenerateItems();
}

void PassengersGenerator::GenerateItems() {
    for (const Ref<PickUpItemsSpawn>& point : spawnPoints) {
        // A roll is drawn for every entry, even one whose spawn point is gone, so the rolls of the others
        // do not depend on it.
        const int r = random().Range(0, 100);
        PickUpItemsSpawn* spawn = point.Get();
        if (!spawn) continue;
        if (itemChance >= static_cast<float>(r))
            spawn->SpawnItem();
        else
            spawn->UnSpawnItem();
    }
}

}  // namespace rc

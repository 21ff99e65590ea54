#pragma once

#include <vector>

#include "mission/PickUpItemsSpawn.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// Re-rolls which pickups are shown: once before the first frame and each time the player enters its trigger
// volume. Each spawn point shows its item when `itemChance` is at least a roll from 0 to 99.
class PassengersGenerator : public Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    std::vector<Ref<PickUpItemsSpawn>> spawnPoints;
    float itemChance = 50;  // 0..100

    static void Settings(SettingList<PassengersGenerator>& s);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void GenerateItems();
};

}  // namespace rc

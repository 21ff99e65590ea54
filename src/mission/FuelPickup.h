#pragma once

#include "mission/PickUpItemsSpawn.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// The taking of a fuel can: when the player's truck drives into the can's trigger while the can is shown, the
// mission tops up the fuel and the spawn point hides the can until it respawns. It sits on the can itself,
// so a hidden can has no live trigger.
class FuelPickup : public Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    Ref<PickUpItemsSpawn> spawn;

    static void Settings(SettingList<FuelPickup>& s) { s.Add("spawn", &FuelPickup::spawn); }

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace rc

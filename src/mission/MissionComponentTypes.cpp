/*
 * Hands the mission's component classes to ComponentType::Of one by one, so that they can be found
 * by name.
 */
#include "mission/MissionComponentTypes.h"

#include "mission/AudioPlayer.h"
#include "mission/BestScore.h"
#include "mission/BigRedButton.h"
#include "mission/CheckAspectRatio.h"
#include "mission/ControlsChooser.h"
#include "mission/DropDown.h"
#include "mission/FakeFly.h"
#include "mission/FuelPickup.h"
#include "mission/GameSettings.h"
#include "mission/GameUIController.h"
#include "mission/LaunchBonusText.h"
#include "mission/Lever.h"
#include "mission/PickUpItem.h"
#include "mission/PickUpItemsSpawn.h"
#include "mission/RLGame.h"
#include "mission/RLSelect.h"
#include "mission/Rudder.h"
#include "mission/ScoreTextScript.h"
#include "platform/scene/ComponentType.h"

namespace rc {

// The calls are made for their effect alone, as the results are dropped. It has to run before
// anything looks a mission component up by name. A new mission component needs its own line here
// and its header above; without them this function does not make it known.
void RegisterMissionComponentTypes() {
    ComponentType::Of<PickUpItem>();
    ComponentType::Of<PickUpItemsSpawn>();
    ComponentType::Of<FakeFly>();
    ComponentType::Of<DropDown>();
    ComponentType::Of<ScoreTextScript>();
    ComponentType::Of<RLGame>();
    ComponentType::Of<RLSelect>();
    ComponentType::Of<BestScore>();
    ComponentType::Of<GameUIController>();
    ComponentType::Of<ControlsChooser>();
    ComponentType::Of<GameSettings>();
    ComponentType::Of<CheckAspectRatio>();
    ComponentType::Of<Rudder>();
    ComponentType::Of<AudioPlayer>();
    ComponentType::Of<BigRedButton>();
    ComponentType::Of<Lever>();
    ComponentType::Of<LaunchBonusText>();
    ComponentType::Of<FuelPickup>();
}

}  // namespace rc

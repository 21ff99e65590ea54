#pragma once

#include "platform/scene/SceneRegistry.h"
#include "scenes/AutoplayDrivers.h"

namespace rc {

// Every scene of the game, by name and build index.
const SceneRegistry& GameScenes();

// The drivers that play the game's scenes under --autoplay, registered with their scenes.
const AutoplayDrivers& GameAutoplayDrivers();

// Makes every component class of the game known by name (for --set and inspect) before a run starts.
void RegisterGameComponentTypes();

}  // namespace rc

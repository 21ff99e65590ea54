#pragma once

#include "platform/scene/SceneRegistry.h"

namespace rc {

// Every scene of the game, by name and build index.
const SceneRegistry& GameScenes();

// Makes every component class of the game known by name (for --set and inspect) before a run starts.
void RegisterGameComponentTypes();

}  // namespace rc

/*
 * Sets the engine's time scale to 1, replacing whatever was there.
 */
#include "flow/SceneTime.h"

#include "platform/scene/Engine.h"

namespace rc {

void SceneTime::Run(Engine& engine) {
    engine.time.timeScale = kRunning;
}

}  // namespace rc

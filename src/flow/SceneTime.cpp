/*
 * Sets the engine's time scale to 1, whatever it was before.
 */
#include "flow/SceneTime.h"

#include "platform/engine/Engine.h"

namespace rc {

void SceneTime::Run(Engine& engine) {
    engine.time.timeScale = kRunning;
}

}  // namespace rc

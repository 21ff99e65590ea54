/*
 * Reaches the engine's single settings object through its RenderSystem.
 */
#include "platform/engine/RenderSettings.h"

#include "platform/engine/RenderSystem.h"

namespace rc {

RenderSettings& RenderSettings::Of(Engine& engine) {
    return RenderSystem::Of(engine).settings;
}

}  // namespace rc

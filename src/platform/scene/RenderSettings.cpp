/*
 * Reaches an engine's settings through its RenderSystem, added if absent.
 */
#include "platform/scene/RenderSettings.h"

#include "platform/scene/RenderSystem.h"

namespace rc {

RenderSettings& RenderSettings::Of(Engine& engine) {
    return RenderSystem::Of(engine).settings;
}

}  // namespace rc

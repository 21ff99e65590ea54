#pragma once

#include <memory>

#include "platform/core/Color.h"

namespace rc {

class Engine;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The look of the whole scene that is not tied to one object: fog, sky and ambient light. One set per engine,
// kept by its RenderSystem; every camera renders with it.
struct RenderSettings {
    bool fog = false;
    Color fogColor = {0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;  // the exponential modes
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0;  // the linear mode
    float fogEndDistance = 300;
    std::shared_ptr<Material> skybox;  // none: cameras that clear to the sky show their background colour
    Color ambientLight = {0.212f, 0.227f, 0.259f, 1};

    static RenderSettings& Of(Engine& engine);
};

}  // namespace rc

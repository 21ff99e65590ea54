#pragma once

#include "platform/scene/Renderer.h"

namespace rc {

// Draws the particles of the ParticleSystem on the same object with the renderer's materials, ordered among
// other renderers of its sorting layer by `sortingOrder` (higher draws later, on top). Being a Renderer, it
// shows and hides with the object's other renderers.
class ParticleSystemRenderer final : public Renderer {
public:
    static void Settings(SettingList<ParticleSystemRenderer>& s) { Renderer::Settings(s); }
};

}  // namespace rc

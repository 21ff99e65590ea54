/*
 * Awake looks up the particle system and its renderer once, and either may be absent. Update then
 * advances the system by hand, but only while the time scale is below kFrozenBelow.
 */
#include "flow/ParticleNoTimeScale.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void ParticleNoTimeScale::Awake() {
    particle = GetComponent<ParticleSystem>();
    psRenderer = GetComponent<ParticleSystemRenderer>();
    if (!particle)
        Log::Warning("ParticleNoTimeScale on \"" + sceneObject().name + "\": there is no particle system");
    if (ParticleSystemRenderer* renderer = psRenderer.Get()) renderer->sortingOrder = 1;
}

void ParticleNoTimeScale::Update() {
    if (time().timeScale >= kFrozenBelow) return;
    // Unscaled time is used because scaled frame time is nearly 0 here and would barely move the
    // particles.
    if (ParticleSystem* system = particle.Get()) system->Simulate(time().unscaledDeltaTime, true, false);
}

}  // namespace rc

/*
 * Looks up both components once in Awake, then advances the particle system by hand, with unscaled
 * time, on frames where the time scale is below kFrozenBelow.
 */
#include "flow/ParticleNoTimeScale.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/SceneObject.h"

namespace rc {

void ParticleNoTimeScale::Awake() {
    particle = GetComponent<ParticleSystem>();
    psRenderer = GetComponent<ParticleSystemRenderer>();
    if (!particle)
        Log::Warning("ParticleNoTimeScale on \"" + sceneObject().name + "\": there is no particle system");
    if (ParticleSystemRenderer* renderer = psRenderer.Get()) renderer->sortingOrder = 1;
}

void ParticleNoTimeScale::Update() {
    // From 0.01 upward the system plays by itself, and a manual step would come on top of that.
    if (time().timeScale >= kFrozenBelow) return;
    if (ParticleSystem* system = particle.Get()) system->Simulate(time().unscaledDeltaTime, true, false);
}

}  // namespace rc

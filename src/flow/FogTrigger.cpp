/*
 * Entering the volume only sets a flag and claims the class-wide slot; Update then moves the
 * shared render settings a fraction of the remaining gap each frame until the flag drops.
 */
#include "flow/FogTrigger.h"

#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void FogTrigger::Start() {
    if (Renderer* renderer = GetComponent<Renderer>()) renderer->SetEnabled(false);
}

void FogTrigger::Update() {
    if (isColorChange) UpdateFog();
}

void FogTrigger::OnTriggerEnter(Collider& other) {
    if (!other.sceneObject().CompareTag("Player")) return;
    if (FogTrigger* previous = activeTrigger.Get(); previous && previous != this)
        previous->isColorChange = false;
    isColorChange = true;
    activeTrigger = this;
}

void FogTrigger::UpdateFog() {
    // The clamp keeps a long frame from overshooting: at speed 1, a 0.02 s frame closes 2% of the
    // gap and a 3 s frame closes all of it.
    const float t = Mathf::Clamp01(time().deltaTime * changeTimeSpeed);
    RenderSettings& settings = RenderSettings::Of(engine());
    const Color c = settings.fogColor;
    settings.fogColor = {c.r + (fogColor.r - c.r) * t, c.g + (fogColor.g - c.g) * t,
                         c.b + (fogColor.b - c.b) * t, c.a + (fogColor.a - c.a) * t};
    const float d = settings.fogDensity + (targetDensity - settings.fogDensity) * t;
    settings.fogDensity = d;
    const float target = targetDensity;
    // Density alone ends the fade: for a target of 0.01, a rising one stops at 0.0095 and a
    // falling one at 0.0105.
    if ((d < target && d >= 0.95f * target) || (d > target && d <= 1.05f * target)) isColorChange = false;
}

}  // namespace rc

/*
 * Start colours the main camera and saves the scene's fog; Update compares the object's height
 * with the level and swaps between the saved look and the underwater one. isUnderwater_ remembers
 * the current side, so each swap runs once per crossing.
 */
#include "flow/Underwater.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/SceneObject.h"

namespace rc {

void Underwater::Start() {
    if (Camera* camera = Camera::main(engine()))
        camera->backgroundColor = kBackgroundColor;
    else
        Log::Warning("Underwater on \"" + sceneObject().name + "\": there is no main camera to colour");
    const RenderSettings& settings = RenderSettings::Of(engine());
    // Must be read before Update first writes its own fog, or surfacing would bring the underwater
    // values back.
    defaultFog = settings.fog;
    defaultFogColor = settings.fogColor;
    defaultFogDensity = settings.fogDensity;
}

void Underwater::Update() {
    const float y = transform().position().y;
    const float level = static_cast<float>(underwaterLevel);
    RenderSettings& settings = RenderSettings::Of(engine());
    // The level itself counts as above water: with 7, a height of 6.9 is under and 7.0 is out.
    if (y < level && !isUnderwater_) {
        isUnderwater_ = true;
        settings.fog = true;
        settings.fogColor = kFogColor;
        settings.fogDensity = fogDensityMyValue;
        settings.skybox = nullptr;
    } else if (y >= level && isUnderwater_) {
        isUnderwater_ = false;
        settings.fog = defaultFog;
        settings.fogColor = defaultFogColor;
        settings.fogDensity = defaultFogDensity;
        settings.skybox = defaultSkybox;
    }
}

}  // namespace rc

/*
 * Switches the render settings between two looks as the object's height crosses a level. Start
 * must run before the first Update, because it records the fog that surfacing puts back. The flag
 * isUnderwater_ remembers which look is on, so the settings are written once per crossing and not
 * on each frame.
 */
#include "flow/Underwater.h"

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void Underwater::Start() {
    if (Camera* camera = Camera::main(engine()))
        camera->backgroundColor = kBackgroundColor;
    else
        Log::Warning("Underwater on \"" + sceneObject().name + "\": there is no main camera to colour");
    const RenderSettings& settings = RenderSettings::Of(engine());
    defaultFog = settings.fog;
    defaultFogColor = settings.fogColor;
    defaultFogDensity = settings.fogDensity;
}

void Underwater::Update() {
    const float y = transform().position().y;
    const float level = static_cast<float>(underwaterLevel);
    RenderSettings& settings = RenderSettings::Of(engine());
    // A height equal to the level counts as above water: with level 7, y = 6.9 dives and y = 7
    // surfaces.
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

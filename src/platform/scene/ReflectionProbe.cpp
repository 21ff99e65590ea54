/*
 * Publishes the probe's settings by name and counts its renders; a refused call on a baked probe
 * changes neither the count nor the frame stamp.
 */
#include "platform/scene/ReflectionProbe.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

void ReflectionProbe::Settings(SettingList<ReflectionProbe>& s) {
    s.Add("mode", &ReflectionProbe::mode)
        .Add("refreshMode", &ReflectionProbe::refreshMode)
        .Add("size", &ReflectionProbe::size)
        .Add("intensity", &ReflectionProbe::intensity);
}

int ReflectionProbe::RenderProbe() {
    if (mode == ReflectionProbeMode::Baked) {
        Log::Warning("reflection probe \"" + sceneObject().name +
                     "\" is baked and cannot be rendered at run time");
        return 0;
    }
    lastFrame_ = time().frameCount;
    // Counts before returning, so 0 is left to mean refused.
    return ++renders_;
}

}  // namespace rc

/*
 * Runs as a routine begun in Start, since the wait has to span frames; probes in other modes are
 * left as they are.
 */
#include "station/BakeAllProbes.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ReflectionProbe.h"

namespace rc {

void BakeAllProbes::Start() {
    StartRoutine("Bake", Bake());
}

Routine BakeAllProbes::Bake() {
    co_await WaitForSeconds(2);
    for (ReflectionProbe* probe : engine().FindObjectsOfType<ReflectionProbe>())
        if (probe->mode == ReflectionProbeMode::Realtime) probe->RenderProbe();
    engine().Destroy(sceneObject());
}

}  // namespace rc

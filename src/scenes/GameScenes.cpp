#include "scenes/GameScenes.h"

#include "platform/engine/Transform.h"
#include "scenes/SampleScene.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"

namespace rc {

const SceneRegistry& GameScenes() {
    static const SceneRegistry registry = [] {
        SceneRegistry r;
        r.Add({"sample", 0, BuildSampleScene, "the runtime's sample: a spinning cube and a ticking clock"});
        return r;
    }();
    return registry;
}

void RegisterGameComponentTypes() {
    ComponentType::Of<Transform>();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
}

}  // namespace rc

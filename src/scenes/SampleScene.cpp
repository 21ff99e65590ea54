#include "scenes/SampleScene.h"

#include "platform/engine/Engine.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"

namespace rc {

void BuildSampleScene(Engine& engine) {
    SceneObject& cube = engine.CreateObject("Cube");
    cube.AddComponent<SampleSpinner>();
    SceneObject& clock = engine.CreateObject("Clock");
    clock.AddComponent<SampleTicker>().spinner = &cube.transform();
}

}  // namespace rc

#pragma once

namespace rc {

class Engine;

// The runtime's own sample scene: a truck on hills, a spinning cube and a clock.
void BuildSampleScene(Engine& engine);

}  // namespace rc

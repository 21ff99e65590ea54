#pragma once

namespace rc {

// Makes the engine's own components (cameras, lights, renderers, audio, animation, particles) known by name
// (for --set and inspect) before a run, with their dispatch orders.
void RegisterSceneComponentTypes();

}  // namespace rc

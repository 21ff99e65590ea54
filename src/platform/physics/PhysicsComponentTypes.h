#pragma once

namespace rc {

// Makes the colliders, terrain and rigid bodies known by name (for --set and inspect) before a run, with
// their dispatch orders.
void RegisterPhysicsComponentTypes();

}  // namespace rc

#pragma once

namespace rc {

// Makes the mission's components known by name (for --set and inspect) before a run, with their dispatch
// orders.
void RegisterMissionComponentTypes();

}  // namespace rc

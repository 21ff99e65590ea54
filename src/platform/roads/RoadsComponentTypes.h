#pragma once

namespace rc {

// Makes the road network's components known by name (for --set and inspect) before a run, with their dispatch
// orders.
void RegisterRoadsComponentTypes();

}  // namespace rc

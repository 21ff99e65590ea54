#pragma once

namespace rc {

// Makes the vehicle package's components known by name (for --set and inspect) before a run, with their
// dispatch orders.
void RegisterVehicleComponentTypes();

}  // namespace rc

#pragma once

namespace rc {

// Makes the station's component classes known by name (for --set and inspect).
void RegisterStationComponentTypes();

}  // namespace rc

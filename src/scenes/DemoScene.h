#pragma once

namespace rc {

class Engine;

// The metro station "demo": a platform with its departure board and timetabled train, ticket gates, a
// service door, a ticket machine, a soda machine, parked railcars, loose props, a fall zone with its respawn
// point, traffic waypoints, and a walking first-person player.
void BuildDemoScene(Engine& engine);

}  // namespace rc

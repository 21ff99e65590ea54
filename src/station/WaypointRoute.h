#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace rc {

// A closed path through an ordered list of waypoints, walked by distance: after the last waypoint the path
// runs back to the first. Waypoints that have gone are left out.
class WaypointRoute : public Component {
public:
    std::vector<Ref<Transform>> waypoints;

    static void Settings(SettingList<WaypointRoute>& s);

    // The live waypoints' world positions, in order.
    std::vector<Vector3> Points() const;
    // Length of the closed path; 0 with fewer than two waypoints.
    float Length() const;
    // The point `distance` along the closed path from the first waypoint (wrapping, also for negative
    // distances); the first waypoint's position for a one-point route, zero for an empty one.
    Vector3 PositionAt(float distance) const;
};

}  // namespace rc

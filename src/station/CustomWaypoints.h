#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// Turns groups of hand-placed waypoints (WaypointParent) into one flat chain of waypoint copies named "1",
// "2", ... under its own scene object; the source waypoints are switched off until the next collection.
class CustomWaypoints : public Component {
public:
    std::vector<Ref<SceneObject>> listWaypointParents;  // each with a WaypointParent, in chain order
    std::vector<Ref<SceneObject>> listWaypoints;        // the copies of the last collection, in order

    static void Settings(SettingList<CustomWaypoints>& s);

    // Destroys the last copies and makes a fresh chain from the groups.
    void CollectWaypoints();
    // Switches every source waypoint of every group on.
    void ShowWaypoints();
    // Destroys the copies of the last collection at once.
    void ClearWaypoints();
};

}  // namespace rc

#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace rc {

// A hand-placed group of waypoints in route order; `inverse` takes the group last to first.
class WaypointParent : public Component {
public:
    std::vector<Ref<SceneObject>> waypoints;
    bool inverse = false;

    static void Settings(SettingList<WaypointParent>& s) {
        s.Add("waypoints", &WaypointParent::waypoints).Add("inverse", &WaypointParent::inverse);
    }
};

}  // namespace rc

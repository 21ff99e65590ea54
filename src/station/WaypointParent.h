#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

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

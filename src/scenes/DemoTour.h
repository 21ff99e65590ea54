#pragma once

#include "platform/scene/Component.h"

namespace rc {

// What the demo scene's autoplay tour does: the full tour (gates, machines, service door, railcars, a ride
// away on the train), or, with `stayOnPlatform`, a wait on the platform through a train's reset and the next
// arrival. `--set DemoTour.stayOnPlatform=true` picks the second.
class DemoTour : public Component {
public:
    bool stayOnPlatform = false;

    static void Settings(SettingList<DemoTour>& s) { s.Add("stayOnPlatform", &DemoTour::stayOnPlatform); }
};

}  // namespace rc

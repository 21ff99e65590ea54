#pragma once

#include "platform/scene/Component.h"

namespace rc {

// A waypoint marker: its mesh renderer is hidden before the first frame unless the scene's Traffic registry
// keeps markers visible for debugging.
class Waypoint : public Component {
public:
    void Start() override;
};

}  // namespace rc

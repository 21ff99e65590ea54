#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Removes its scene object (a demo-build message) before the first frame.
class RemoveDemoMessage : public Component {
public:
    void Start() override;
};

}  // namespace rc

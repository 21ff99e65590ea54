#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Renders every real-time reflection probe of the scene once, 2 s after the scene starts (when the scene has
// settled), then removes its own scene object.
class BakeAllProbes : public Component {
public:
    void Start() override;

private:
    Routine Bake();
};

}  // namespace rc

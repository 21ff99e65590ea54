#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Stands on the engine lever's image and hands that image to the mission controller before the first
// frame, so that starting the engine can show the lever pulled.
class Lever : public Component {
public:
    void Start() override;
};

}  // namespace rc

#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

// One sliding door leaf that opens toward world −z. Its target is taken from wherever the leaf stands, so
// an open and a close of the same amount bring it back exactly once each slide has been snapped.
class LeftDoor : public Component {
public:
    Vector3 targetValue;  // world space

    // The target becomes the leaf's world position moved `amt` units toward −z.
    void SetDoorVector(float amt);
};

}  // namespace rc

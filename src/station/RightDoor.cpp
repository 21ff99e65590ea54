/*
 * Sets only the target: z 5 with 0.8 gives 5.8.
 */
#include "station/RightDoor.h"

#include "platform/scene/Transform.h"

namespace rc {

void RightDoor::SetDoorVector(float amt) {
    targetValue = transform().position();
    targetValue.z += amt;
}

}  // namespace rc

/*
 * Sets only the target: z 5 with 0.8 gives 4.2.
 */
#include "station/LeftDoor.h"

#include "platform/scene/Transform.h"

namespace rc {

void LeftDoor::SetDoorVector(float amt) {
    targetValue = transform().position();
    targetValue.z -= amt;
}

}  // namespace rc

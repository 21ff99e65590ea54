/*
 * Destroys the scene object it is attached to as soon as it starts.
 */
#include "station/RemoveDemoMessage.h"

#include "platform/engine/Engine.h"

namespace rc {

void RemoveDemoMessage::Start() {
    engine().Destroy(sceneObject());
}

}  // namespace rc

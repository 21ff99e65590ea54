/*
 * Destroys the whole scene object from Start, not just this component.
 */
#include "station/RemoveDemoMessage.h"

#include "platform/scene/Engine.h"

namespace rc {

void RemoveDemoMessage::Start() {
    engine().Destroy(sceneObject());
}

}  // namespace rc

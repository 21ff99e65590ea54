/*
 * Each frame places the camera at a fresh random offset from the saved position, so offsets do not
 * accumulate.
 */
#include "flow/CameraShake.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace rc {

void CameraShake::OnEnable() {
    originalPos = transform().localPosition;
}

void CameraShake::Update() {
    transform().localPosition = originalPos + random().InsideUnitSphere() * shakeAmount;
}

}  // namespace rc

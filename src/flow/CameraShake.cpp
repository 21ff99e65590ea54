/*
 * Each frame sets the local position to the stored one plus a fresh random offset, so offsets
 * never add up.
 */
#include "flow/CameraShake.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void CameraShake::OnEnable() {
    originalPos = transform().localPosition;
}

void CameraShake::Update() {
    transform().localPosition = originalPos + random().InsideUnitSphere() * shakeAmount;
}

}  // namespace rc

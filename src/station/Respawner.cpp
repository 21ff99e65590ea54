/*
 * Finds the target once in Start but reads its position on each entry, so a moved target is
 * followed; without one, entries do nothing.
 */
#include "station/Respawner.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace rc {

void Respawner::Start() {
    if (SceneObject* respawn = engine().Find(kRespawnName))
        location = &respawn->transform();
    else
        Log::Warning(kNoRespawnMessage);
}

void Respawner::OnTriggerEnter(Collider& other) {
    if (!location || !other.sceneObject().CompareTag("Player")) return;
    other.transform().SetPosition(location->position());
}

}  // namespace rc

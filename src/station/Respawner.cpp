/*
 * Looks up the respawn point once at the start, then moves a player who enters the trigger to
 * wherever that point is at that moment.
 */
#include "station/Respawner.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"

namespace rc {

void Respawner::Start() {
    if (SceneObject* respawn = engine().Find(kRespawnName))
        location = &respawn->transform();
    else
        Log::Warning(kNoRespawnMessage);
}

void Respawner::OnTriggerEnter(Collider& other) {
    // With no respawn point found, the trigger does nothing.
    if (!location || !other.sceneObject().CompareTag("Player")) return;
    other.transform().SetPosition(location->position());
}

}  // namespace rc

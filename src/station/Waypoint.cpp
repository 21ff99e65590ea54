#include "station/Waypoint.h"

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "station/Traffic.h"

namespace rc {

void Waypoint::Start() {
    // Without a registry there is no debugging to keep the marker for.
    const bool debug = Traffic::Instance && Traffic::Instance->debugModeWaypoint;
    if (debug) return;
    if (MeshRenderer* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace rc

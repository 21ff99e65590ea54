#include "station/Waypoint.h"

#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "station/Traffic.h"

namespace rc {

void Waypoint::Start() {
    // Without a registry there is no debugging to keep the marker for.
    const bool debug = Traffic::Instance && Traffic::Instance->debugModeWaypoint;
    if (debug) return;
    if (MeshRenderer* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace rc

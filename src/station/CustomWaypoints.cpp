/*
 * Rebuilds the chain in a fixed order: sources on, old copies destroyed, then the groups walked in
 * list order with one counter running across them all. The operations share listWaypoints, which
 * remembers the copies so that the next run can remove them. Missing groups and waypoints are
 * skipped without using up a number.
 */
#include "station/CustomWaypoints.h"

#include <string>

#include "platform/scene/Engine.h"
#include "station/WaypointParent.h"

namespace rc {

void CustomWaypoints::Settings(SettingList<CustomWaypoints>& s) {
    s.Add("listWaypointParents", &CustomWaypoints::listWaypointParents)
        .Add("listWaypoints", &CustomWaypoints::listWaypoints)
        .Operation("CollectWaypoints", &CustomWaypoints::CollectWaypoints)
        .Operation("ShowWaypoints", &CustomWaypoints::ShowWaypoints)
        .Operation("ClearWaypoints", &CustomWaypoints::ClearWaypoints);
}

void CustomWaypoints::ShowWaypoints() {
    for (const Ref<SceneObject>& o : listWaypointParents) {
        const WaypointParent* group = o ? o->GetComponent<WaypointParent>() : nullptr;
        if (!group) continue;
        for (const Ref<SceneObject>& w : group->waypoints)
            if (w) w->SetActive(true);
    }
}

void CustomWaypoints::ClearWaypoints() {
    for (const Ref<SceneObject>& copy : listWaypoints)
        if (copy) engine().DestroyImmediate(*copy);
    // Emptied so that no references to destroyed copies stay behind.
    listWaypoints.clear();
}

void CustomWaypoints::CollectWaypoints() {
    // The last collection left its sources switched off, so they are switched on again before
    // being copied.
    ShowWaypoints();
    ClearWaypoints();
    int n = 0;
    for (const Ref<SceneObject>& o : listWaypointParents) {
        const WaypointParent* group = o ? o->GetComponent<WaypointParent>() : nullptr;
        if (!group) continue;
        // A copy of the list: switching waypoints off must not disturb the walk.
        const std::vector<Ref<SceneObject>> order(group->waypoints);
        const std::size_t count = order.size();
        for (std::size_t k = 0; k < count; ++k) {
            // With three waypoints, an inverse group is read at indices 2, 1, 0 and any other
            // group at 0, 1, 2.
            SceneObject* w = order[group->inverse ? count - 1 - k : k].Get();
            if (!w) continue;
            SceneObject& copy = engine().Instantiate(*w, w->transform().position(), Quaternion::Identity());
            copy.name = std::to_string(++n);
            copy.transform().SetParent(&transform(), true);
            listWaypoints.emplace_back(copy);
            w->SetActive(false);
        }
    }
}

}  // namespace rc

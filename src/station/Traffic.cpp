/*
 * Publishes the scene's Traffic through `Instance` on Awake, ready for readers such as
 * Waypoint::Start, and draws car templates at random.
 */
#include "station/Traffic.h"

#include "platform/core/Log.h"
#include "platform/core/RandomGenerator.h"

namespace rc {

void Traffic::Settings(SettingList<Traffic>& s) {
    s.Add("isEnable", &Traffic::isEnable)
        .Add("debugModeWaypoint", &Traffic::debugModeWaypoint)
        .Add("routes", &Traffic::routes)
        .Add("botsPrefabs", &Traffic::botsPrefabs);
}

void Traffic::Awake() {
    Instance = this;
}

SceneObject* Traffic::GetRandomBotPrefab() {
    if (botsPrefabs.empty()) {
        Log::Error("Traffic has no bot templates to choose from");
        return nullptr;
    }
    // The empty list has returned above; with three templates, i must be 0, 1 or 2.
    const int i = random().Range(0, static_cast<int>(botsPrefabs.size()));
    return botsPrefabs[static_cast<std::size_t>(i)].Get();
}

}  // namespace rc

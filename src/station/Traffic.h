#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "station/WaypointRoute.h"

namespace rc {

// The scene's registry of bot traffic: whether bots are wanted, the routes they may follow, the car
// templates, and whether waypoint markers stay visible for debugging.
class Traffic : public Component, public Singleton<Traffic> {
public:
    bool isEnable = false;
    bool debugModeWaypoint = false;  // Settings for Bots
    std::vector<Ref<WaypointRoute>> routes;
    std::vector<Ref<SceneObject>> botsPrefabs;

    static void Settings(SettingList<Traffic>& s);

    void Awake() override;

    // One of `botsPrefabs`, uniformly at random; nullptr (with an error logged) when there is none.
    SceneObject* GetRandomBotPrefab();
};

}  // namespace rc

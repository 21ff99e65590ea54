#include "scenes/GameScenes.h"

#include <stdexcept>
#include <string>

#include "ads/AdsComponentTypes.h"
#include "designer/DesignerComponentTypes.h"
#include "economy/EconomyComponentTypes.h"
#include "flow/FlowComponentTypes.h"
#include "mission/MissionComponentTypes.h"
#include "platform/physics/PhysicsComponentTypes.h"
#include "platform/roads/RoadsComponentTypes.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/SceneComponentTypes.h"
#include "platform/ui/UiComponentTypes.h"
#include "platform/vehicle/VehicleComponentTypes.h"
#include "scenes/BootScene.h"
#include "scenes/DemoScene.h"
#include "scenes/DemoTour.h"
#include "scenes/DesignerScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MissionScenes.h"
#include "scenes/SampleScene.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"
#include "scenes/ScreenshotsScene.h"
#include "scenes/ShopScene.h"
#include "station/StationComponentTypes.h"

namespace rc {

namespace {
// A second scene with the same name or build index is a build mistake: say so at start-up.
void AddScene(SceneRegistry& r, SceneEntry entry) {
    const std::string name = entry.name;
    if (!r.Add(std::move(entry)))
        throw std::logic_error("scene \"" + name + "\" clashes with another by name or index");
}
}  // namespace

const SceneRegistry& GameScenes() {
    static const SceneRegistry registry = [] {
        SceneRegistry r;
        AddScene(r, {"boot", 0, BuildBootScene, "the game's start: lasting services, then the menu"});
        AddScene(
            r, {"menu", 1, BuildMenuScene, "the main menu: a button for each scene and the game's web page"});
        AddScene(r, {"screenshots", 8, BuildScreenshotsScene, "screenshots of the launcher truck and more"});
        AddScene(r, {"shop", 5, BuildShopScene,
                     "the shop: consumables, locks opened by adverts or currency, hourly rewards"});
        AddScene(r, {"mission", 2, BuildMissionScene,
                     "the rocket-launcher mission: launches for points against a 120 s countdown"});
        AddScene(r, {"mission-distance", 3, BuildMissionDistanceScene,
                     "the mission scored by distance, with a fuel gauge"});
        AddScene(r, {"mission-2d", 4, BuildMission2dScene,
                     "the mission from the cabin: pull the lever to start the engine"});
        AddScene(r, {"demo", 7, BuildDemoScene, "the metro station: a timetabled train, gates, machines"});
        AddScene(r, {"sample", 9, BuildSampleScene,
                     "the runtime's sample: a truck on hills, a spinning cube and a clock"});
        AddScene(
            r, {"designer", 6, BuildDesignerScene,
                "the runtime city designer: lay out roads and cells on hills, a grid city, a car to drive"});
        return r;
    }();
    return registry;
}

void RegisterGameComponentTypes() {
    // Each layer and subsystem registers its own classes; the order of these calls decides nothing (dispatch
    // follows each class's stated order, then its name).
    RegisterSceneComponentTypes();
    RegisterUiComponentTypes();
    RegisterPhysicsComponentTypes();
    RegisterRoadsComponentTypes();
    RegisterVehicleComponentTypes();
    RegisterAdsComponentTypes();
    RegisterEconomyComponentTypes();
    RegisterMissionComponentTypes();
    RegisterFlowComponentTypes();
    RegisterStationComponentTypes();
    RegisterDesignerComponentTypes();
    ComponentType::Of<DemoTour>();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
}

}  // namespace rc

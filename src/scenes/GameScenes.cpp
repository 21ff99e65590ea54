/*
 * Keeps the table of the game's scenes and, beside it, the table of drivers that can play them.
 * Both are filled in one pass, so a scene and its driver are registered under the same name. The
 * first call to GameScenes or GameAutoplayDrivers builds the pair, and both hand out const
 * references into it. RegisterGameComponentTypes is separate: it touches neither table and has to
 * be called on its own.
 */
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
#include "scenes/DemoAutoplay.h"
#include "scenes/DemoScene.h"
#include "scenes/DemoTour.h"
#include "scenes/DesignerAutoplay.h"
#include "scenes/DesignerScene.h"
#include "scenes/MenuAutoplay.h"
#include "scenes/MenuScene.h"
#include "scenes/MissionAutoplay.h"
#include "scenes/MissionScenes.h"
#include "scenes/SampleAutoplay.h"
#include "scenes/SampleScene.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"
#include "scenes/ScreenshotsAutoplay.h"
#include "scenes/ScreenshotsScene.h"
#include "scenes/ShopAutoplay.h"
#include "scenes/ShopScene.h"
#include "station/StationComponentTypes.h"

namespace rc {

namespace {

// One struct holds both tables so that a single static initialisation fills them together, and
// neither can be seen without the other.
struct GameRegistries {
    SceneRegistry scenes;
    AutoplayDrivers drivers;
};

// A second scene with the same name or build index is a build mistake: say so at start-up. A scene that
// --autoplay can play brings the factory of its driver.
void AddScene(GameRegistries& r, SceneEntry entry, AutoplayDrivers::Factory driver = {}) {
    // Copied first because entry is moved from on the next line, while the error text and the
    // driver's registration still need the name.
    const std::string name = entry.name;
    if (!r.scenes.Add(std::move(entry)))
        throw std::logic_error("scene \"" + name + "\" clashes with another by name or index");
    // An empty factory tests false, so a scene added without a driver is simply left out of the
    // driver table.
    if (driver) r.drivers.Add(name, std::move(driver));
}

const GameRegistries& Registries() {
    // Built on first use and kept until the program ends, so the references handed out stay valid.
    // If AddScene throws, the static counts as not initialised, and the next call runs the whole
    // lambda again.
    static const GameRegistries registries = [] {
        GameRegistries r;
        // The number is the build index. It is stated for each scene and does not follow from the
        // order of these calls, so entries can be moved freely, but a new one needs an unused
        // number: 0 to 9 are taken. Boot shares the menu's driver because it leads on to the menu.
        AddScene(r, {"boot", 0, BuildBootScene, "the game's start: lasting services, then the menu"},
                 AutoplayDrivers::Of<MenuAutoplay>());
        AddScene(
            r, {"menu", 1, BuildMenuScene, "the main menu: a button for each scene and the game's web page"},
            AutoplayDrivers::Of<MenuAutoplay>());
        AddScene(r, {"screenshots", 8, BuildScreenshotsScene, "screenshots of the launcher truck and more"},
                 AutoplayDrivers::Of<ScreenshotsAutoplay>());
        AddScene(r,
                 {"shop", 5, BuildShopScene,
                  "the shop: consumables, locks opened by adverts or currency, hourly rewards"},
                 AutoplayDrivers::Of<ShopAutoplay>());
        // The three mission scenes share one driver class, but each is added under its own name,
        // since drivers are registered by scene name.
        AddScene(r,
                 {"mission", 2, BuildMissionScene,
                  "the rocket-launcher mission: launches for points against a 120 s countdown"},
                 AutoplayDrivers::Of<MissionAutoplay>());
        AddScene(r,
                 {"mission-distance", 3, BuildMissionDistanceScene,
                  "the mission scored by distance, with a fuel gauge"},
                 AutoplayDrivers::Of<MissionAutoplay>());
        AddScene(r,
                 {"mission-2d", 4, BuildMission2dScene,
                  "the mission from the cabin: pull the lever to start the engine"},
                 AutoplayDrivers::Of<MissionAutoplay>());
        AddScene(r, {"demo", 7, BuildDemoScene, "the metro station: a timetabled train, gates, machines"},
                 AutoplayDrivers::Of<DemoAutoplay>());
        AddScene(r,
                 {"sample", 9, BuildSampleScene,
                  "the runtime's sample: a truck on hills, a spinning cube and a clock"},
                 AutoplayDrivers::Of<SampleAutoplay>());
        AddScene(r,
                 {"designer", 6, BuildDesignerScene,
                  "the runtime city designer: lay out roads and cells on hills, a grid city, a car to drive"},
                 AutoplayDrivers::Of<DesignerAutoplay>());
        return r;
    }();
    return registries;
}

}  // namespace

const SceneRegistry& GameScenes() {
    return Registries().scenes;
}

const AutoplayDrivers& GameAutoplayDrivers() {
    return Registries().drivers;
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
    // These components belong to the scenes themselves and are in none of the group calls above,
    // so each is registered singly; a new one of this kind needs its own line here to be known by
    // name before a run.
    ComponentType::Of<DemoTour>();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
}

}  // namespace rc

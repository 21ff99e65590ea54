#include "scenes/GameScenes.h"

#include <stdexcept>
#include <string>

#include "ads/AdsComponentTypes.h"
#include "designer/DesignCameraControl.h"
#include "designer/ZoZiDesigner.h"
#include "economy/LockItem.h"
#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "economy/ShopItem.h"
#include "economy/ShopListItem.h"
#include "economy/TimeBasedItem.h"
#include "flow/CameraShake.h"
#include "flow/FlowComponentTypes.h"
#include "mission/AudioPlayer.h"
#include "mission/BestScore.h"
#include "mission/BigRedButton.h"
#include "mission/CheckAspectRatio.h"
#include "mission/ControlsChooser.h"
#include "mission/DropDown.h"
#include "mission/FakeFly.h"
#include "mission/FuelPickup.h"
#include "mission/GameSettings.h"
#include "mission/GameUIController.h"
#include "mission/LaunchBonusText.h"
#include "mission/Lever.h"
#include "mission/PickUpItem.h"
#include "mission/PickUpItemsSpawn.h"
#include "mission/RLGame.h"
#include "mission/RLSelect.h"
#include "mission/Rudder.h"
#include "mission/ScoreTextScript.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/ReflectionProbe.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/roads/Building.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Lot.h"
#include "platform/roads/Road.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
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
#include "station/PassengersGenerator.h"
#include "station/StationComponentTypes.h"

namespace rc {

namespace {

struct GameRegistries {
    SceneRegistry scenes;
    AutoplayDrivers drivers;
};

// A second scene with the same name or build index is a build mistake: say so at start-up. A scene that
// --autoplay can play brings the factory of its driver.
void AddScene(GameRegistries& r, SceneEntry entry, AutoplayDrivers::Factory driver = {}) {
    const std::string name = entry.name;
    if (!r.scenes.Add(std::move(entry)))
        throw std::logic_error("scene \"" + name + "\" clashes with another by name or index");
    if (driver) r.drivers.Add(name, std::move(driver));
}

const GameRegistries& Registries() {
    static const GameRegistries registries = [] {
        GameRegistries r;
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
    ComponentType::Of<Transform>();
    ComponentType::Of<Camera>();
    ComponentType::Of<Light>();
    ComponentType::Of<MeshFilter>();
    ComponentType::Of<MeshRenderer>();
    ComponentType::Of<SpriteRenderer>();
    ComponentType::Of<AudioSource>();
    ComponentType::Of<AudioListener>();
    ComponentType::Of<Animation>();
    ComponentType::Of<Animator>();
    ComponentType::Of<ParticleSystem>();
    ComponentType::Of<ParticleSystemRenderer>();
    ComponentType::Of<TextLabel>();
    ComponentType::Of<Slider>();
    ComponentType::Of<SpriteWidget>();
    ComponentType::Of<FilledSprite>();
    ComponentType::Of<Button>();
    ComponentType::Of<HoldButton>();
    ComponentType::Of<BoxCollider>();
    ComponentType::Of<SphereCollider>();
    ComponentType::Of<CapsuleCollider>();
    ComponentType::Of<MeshCollider>();
    ComponentType::Of<TerrainCollider>();
    ComponentType::Of<Terrain>();
    ComponentType::Of<Rigidbody>();
    ComponentType::Of<Graph>();
    ComponentType::Of<GraphNode>();
    ComponentType::Of<Road>();
    ComponentType::Of<Cell>();
    ComponentType::Of<VehicleController>();
    ComponentType::Of<EngineAudio>();
    ComponentType::Of<VehicleCamera>();
    ComponentType::Of<VehicleInput>();
    ComponentType::Of<Image>();
    ComponentType::Of<ScreenRect>();
    ComponentType::Of<Text>();
    RegisterAdsComponentTypes();
    ComponentType::Of<ShopController>();
    ComponentType::Of<ShopItem>();
    ComponentType::Of<ShopListItem>();
    ComponentType::Of<RewardedVideoController>();
    ComponentType::Of<LockItem>();
    ComponentType::Of<TimeBasedItem>();
    ComponentType::Of<CameraShake>();
    ComponentType::Of<PickUpItem>();
    ComponentType::Of<PickUpItemsSpawn>();
    ComponentType::Of<FakeFly>();
    ComponentType::Of<DropDown>();
    ComponentType::Of<ScoreTextScript>();
    ComponentType::Of<PassengersGenerator>();
    RegisterFlowComponentTypes();
    ComponentType::Of<RLGame>();
    ComponentType::Of<RLSelect>();
    ComponentType::Of<BestScore>();
    ComponentType::Of<GameUIController>();
    ComponentType::Of<ControlsChooser>();
    ComponentType::Of<GameSettings>();
    ComponentType::Of<CheckAspectRatio>();
    ComponentType::Of<Rudder>();
    ComponentType::Of<AudioPlayer>();
    ComponentType::Of<BigRedButton>();
    ComponentType::Of<Lever>();
    ComponentType::Of<ReflectionProbe>();
    RegisterStationComponentTypes();
    ComponentType::Of<DemoTour>();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
    ComponentType::Of<ZoZiDesigner>();
    ComponentType::Of<DesignCameraControl>();
    // Last: frames dispatch class by class in registration order, and LaunchBonusText's Update ran after
    // every listed class's while it registered on first use.
    ComponentType::Of<LaunchBonusText>();
    ComponentType::Of<FuelPickup>();
    ComponentType::Of<Lot>();
    ComponentType::Of<Building>();
}

}  // namespace rc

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
#include "platform/scene/Animation.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/ReflectionProbe.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Transform.h"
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
#include "station/PassengersGenerator.h"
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

#include "scenes/ScreenshotsScene.h"

#include <memory>

#include "flow/CameraRotate.h"
#include "flow/FogTrigger.h"
#include "flow/SceneTime.h"
#include "flow/ScreenshotMaker.h"
#include "flow/Underwater.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Primitive.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "scenes/FlowScenes.h"
#include "scenes/LauncherTruckModel.h"

namespace rc {

namespace {

std::shared_ptr<Material> ColouredMaterial(std::string name, Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->name = std::move(name);
    material->SetColor(color);
    return material;
}

}  // namespace

SceneObject& BuildShowcaseTruck(Engine& engine, int livery) {
    SceneObject& truck = engine.CreateObject("Truck_" + LauncherTruckModel::LiveryTitle(livery));
    truck.tag = "Player";
    // On its wheels, turned to show the camera the cab's side and the launcher on the bed.
    truck.transform().localPosition = {0, 0.5f, 0};
    truck.transform().SetLocalEulerAngles({0, 125, 0});
    LauncherTruckModel::BuildChassis(truck);
    // Each truck has a "Topol" of its own, showing its livery as the mission's shows the chosen one.
    const auto topol = LauncherTruckModel::TopolMaterial(LauncherTruckModel::LiveryTexture(livery));
    LauncherTruckModel::BuildBody(engine, truck, topol);
    LauncherTruckModel::BuildLauncher(engine, truck, topol);
    truck.SetActive(false);
    return truck;
}

void BuildScreenshotsScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildLoadingScreen(engine);

    RenderSettings& look = RenderSettings::Of(engine);
    look.fog = true;
    look.fogColor = {0.62f, 0.70f, 0.78f, 1};
    look.fogDensity = 0.02f;
    static const std::shared_ptr<Material> sky = ColouredMaterial("Sky_Day", {0.55f, 0.72f, 0.92f, 1});
    look.skybox = sky;

    SceneObject& ground = Primitive::Create(engine, PrimitiveType::Cube, "Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.transform().localScale = {60, 1, 60};
    ground.GetComponent<MeshRenderer>()->SetSharedMaterial(
        ColouredMaterial("Ground", {0.35f, 0.5f, 0.3f, 1}));

    std::vector<Ref<SceneObject>> items;
    for (int livery = 0; livery < LauncherTruckModel::kLiveryCount; ++livery)
        items.emplace_back(&BuildShowcaseTruck(engine, livery));
    // The rocket and the pickup keep the primitives' colliders (a unit box stretched to the rocket's 0.5 × 4
    // × 0.5, a sphere of diameter 1) and show their models instead of the plain shapes.
    SceneObject& rocket = engine.CreateObject("Rocket");
    rocket.transform().localPosition = {0, 2, 0};
    rocket.transform().localScale = {0.5f, 4, 0.5f};
    rocket.AddComponent<BoxCollider>();
    // Standing on its tail: turned from lying along z to upright, scaled back from the stretched box to
    // 4 m from the nozzle to the tip.
    SceneObject& upright = engine.CreateObject("RocketModel", &rocket.transform());
    upright.transform().localRotation = Quaternion::Euler(-90, 0, 0);
    upright.transform().localScale = {2.4f, 2.4f, 0.3f};
    upright.transform().localPosition = {0, 0.04f, 0};  // the nozzle just above the ground
    LauncherTruckModel::BuildRocketLook(engine, upright.transform());
    rocket.SetActive(false);
    items.emplace_back(&rocket);
    SceneObject& pickup = engine.CreateObject("Pickup");
    pickup.transform().localPosition = {0, 1, 0};
    pickup.AddComponent<SphereCollider>();
    LauncherTruckModel::BuildFuelCanLook(engine, pickup.transform())
        .transform()
        .SetLocalEulerAngles({0, 30, 0});
    pickup.SetActive(false);
    items.emplace_back(&pickup);

    SceneObject& target = engine.CreateObject("Showcase Target");
    target.transform().localPosition = {0, 1, 0};
    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    // Far enough back to take in the whole truck, launcher and rocket, a little from above.
    camera.transform().localPosition = {0, 4, -7.5f};
    camera.transform().LookAt(target.transform().position());
    camera.AddComponent<Camera>();
    camera.AddComponent<CameraRotate>([&](CameraRotate& orbit) {
        orbit.targetObject = &target.transform();
        orbit.averageDistance = 8;
    });
    // The water surface lies at the ground: the camera stays above it and keeps the fog of the scene.
    Underwater& water = camera.AddComponent<Underwater>();
    water.underwaterLevel = 0;
    water.defaultSkybox = sky;

    // A fog zone around the showcase: a truck driven into it would fade the fog toward a darker evening.
    SceneObject& zone = Primitive::Create(engine, PrimitiveType::Cube, "FogZone");
    zone.transform().localPosition = {0, 2, 0};
    zone.transform().localScale = {12, 4, 12};
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    FogTrigger& fog = zone.AddComponent<FogTrigger>();
    fog.fogColor = {0.30f, 0.32f, 0.40f, 1};
    fog.targetDensity = 0.03f;

    engine.CreateObject("Screenshots").AddComponent<ScreenshotMaker>().items = items;
    BuildBackButton(engine, "menu");
}

}  // namespace rc

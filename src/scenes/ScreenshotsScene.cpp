#include "scenes/ScreenshotsScene.h"

#include <array>
#include <memory>

#include "flow/CameraRotate.h"
#include "flow/FogTrigger.h"
#include "flow/SceneTime.h"
#include "flow/ScreenshotMaker.h"
#include "flow/Underwater.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Primitive.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/FlowScenes.h"

namespace rc {

namespace {

struct Livery {
    const char* name;
    Color color;
};

constexpr std::array<Livery, 3> kLiveries = {{
    {"Red", {0.78f, 0.12f, 0.10f, 1}},
    {"Blue", {0.10f, 0.30f, 0.75f, 1}},
    {"Yellow", {0.95f, 0.78f, 0.10f, 1}},
}};

std::shared_ptr<Material> ColouredMaterial(std::string name, Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->name = std::move(name);
    material->SetColor(color);
    return material;
}

std::shared_ptr<Material> LiveryMaterial(int livery) {
    static const std::array<std::shared_ptr<Material>, 3> materials = [] {
        std::array<std::shared_ptr<Material>, 3> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = ColouredMaterial(std::string("Livery_") + kLiveries[i].name, kLiveries[i].color);
        return out;
    }();
    return materials[static_cast<std::size_t>(livery) % materials.size()];
}

// A box part of a showcase object, painted with `material`; its collider is left out, the body collides.
void AddPart(Engine& engine, SceneObject& parent, const char* name, Vector3 position, Vector3 size,
             const std::shared_ptr<Material>& material) {
    SceneObject& part = Primitive::Create(engine, PrimitiveType::Cube, name, &parent.transform());
    part.transform().localPosition = position;
    part.transform().localScale = size;
    if (auto* collider = part.GetComponent<BoxCollider>()) engine.DestroyImmediate(*collider);
    part.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

std::string ShowcaseLiveryName(int livery) {
    return kLiveries[static_cast<std::size_t>(livery) % kLiveries.size()].name;
}

SceneObject& BuildShowcaseTruck(Engine& engine, int livery) {
    SceneObject& truck = engine.CreateObject("Truck_" + ShowcaseLiveryName(livery));
    truck.tag = "Player";
    truck.transform().localPosition = {0, 1.2f, 0};
    truck.AddComponent<Rigidbody>().mass = 1200;
    BoxCollider& body = truck.AddComponent<BoxCollider>();
    body.size = {1.8f, 0.8f, 4.2f};
    body.center = {0, 0.5f, 0};
    truck.AddComponent<VehicleController>();
    truck.AddComponent<EngineAudio>();
    const std::shared_ptr<Material> paint = LiveryMaterial(livery);
    static const std::shared_ptr<Material> steel =
        ColouredMaterial("Launcher_Steel", {0.35f, 0.37f, 0.4f, 1});
    AddPart(engine, truck, "Body", {0, 0.5f, -0.3f}, {1.8f, 0.8f, 3.6f}, paint);
    AddPart(engine, truck, "Cab", {0, 1.1f, 1.5f}, {1.8f, 1.0f, 1.2f}, paint);
    AddPart(engine, truck, "Launcher", {0, 1.2f, -0.6f}, {0.6f, 0.6f, 2.6f}, steel);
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
    for (int livery = 0; livery < static_cast<int>(kLiveries.size()); ++livery)
        items.emplace_back(&BuildShowcaseTruck(engine, livery));
    SceneObject& rocket = Primitive::Create(engine, PrimitiveType::Cube, "Rocket");
    rocket.transform().localPosition = {0, 2, 0};
    rocket.transform().localScale = {0.5f, 4, 0.5f};
    rocket.GetComponent<MeshRenderer>()->SetSharedMaterial(
        ColouredMaterial("Rocket", {0.9f, 0.9f, 0.92f, 1}));
    rocket.SetActive(false);
    items.emplace_back(&rocket);
    SceneObject& pickup = Primitive::Create(engine, PrimitiveType::Sphere, "Pickup");
    pickup.transform().localPosition = {0, 1, 0};
    pickup.GetComponent<MeshRenderer>()->SetSharedMaterial(ColouredMaterial("Pickup", {1, 0.8f, 0.1f, 1}));
    pickup.SetActive(false);
    items.emplace_back(&pickup);

    SceneObject& target = engine.CreateObject("Showcase Target");
    target.transform().localPosition = {0, 1, 0};
    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().localPosition = {0, 3, -7};
    camera.transform().LookAt(target.transform().position());
    camera.AddComponent<Camera>();
    camera.AddComponent<CameraRotate>().targetObject = &target.transform();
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

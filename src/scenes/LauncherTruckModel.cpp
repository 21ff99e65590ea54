#include "scenes/LauncherTruckModel.h"

#include <array>

#include "mission/LauncherClips.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/Mesh.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

namespace {

struct Livery {
    const char* name;
    const char* title;
    Color color;
};
constexpr std::array<Livery, LauncherTruckModel::kLiveryCount> kLiveries = {{
    {"livery_desert", "Desert", {0.82f, 0.7f, 0.45f, 1}},
    {"livery_forest", "Forest", {0.25f, 0.4f, 0.2f, 1}},
    {"livery_arctic", "Arctic", {0.92f, 0.94f, 0.96f, 1}},
}};

const Livery& LiveryAt(int livery) {
    const int n = LauncherTruckModel::kLiveryCount;
    return kLiveries[static_cast<std::size_t>((livery % n + n) % n)];
}

std::shared_ptr<Mesh> CubeMesh() {
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    return cube;
}

}  // namespace

std::string LauncherTruckModel::LiveryName(int livery) {
    return LiveryAt(livery).name;
}

std::string LauncherTruckModel::LiveryTitle(int livery) {
    return LiveryAt(livery).title;
}

std::shared_ptr<Texture2D> LauncherTruckModel::LiveryTexture(int livery) {
    const Livery& l = LiveryAt(livery);
    auto t = std::make_shared<Texture2D>(8, 8, TextureFormat::RGB24);
    t->name = l.name;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel(x, y, l.color);
    t->Apply();
    return t;
}

std::shared_ptr<Material> LauncherTruckModel::TopolMaterial(const std::shared_ptr<Texture2D>& livery) {
    auto topol = Paint("Topol", Color::White());
    if (livery) topol->SetMainTexture(livery);
    return topol;
}

std::shared_ptr<Material> LauncherTruckModel::Paint(const char* name, Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(color);
    return m;
}

SceneObject& LauncherTruckModel::Block(Engine& engine, const char* name, Transform& parent, Vector3 position,
                                       Vector3 size, std::shared_ptr<Material> material) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.transform().localPosition = position;
    o.transform().localScale = size;
    o.AddComponent<MeshFilter>().mesh = CubeMesh();
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

void LauncherTruckModel::BuildChassis(SceneObject& truck) {
    truck.AddComponent<Rigidbody>().mass = 3000;
    BoxCollider& body = truck.AddComponent<BoxCollider>();
    body.size = {2.2f, 1.2f, 5.4f};
    body.center = {0, 0.6f, 0};
    truck.AddComponent<VehicleController>([](VehicleController& v) {
        v.wheelPositions = {{-1.0f, 0, 1.8f}, {1.0f, 0, 1.8f}, {-1.0f, 0, -1.8f}, {1.0f, 0, -1.8f}};
        v.topSpeed = 80;
        v.wheelRadius = 0.5f;
    });
    truck.AddComponent<EngineAudio>();
}

void LauncherTruckModel::BuildBody(Engine& engine, SceneObject& truck,
                                   const std::shared_ptr<Material>& topol) {
    Block(engine, "Cab", truck.transform(), {0, 1.2f, 2.0f}, {2.2f, 1.4f, 1.4f}, topol);
    // A little narrower than the cab, whose back it enters: coplanar sides would fight over their depth.
    Block(engine, "Bed", truck.transform(), {0, 0.6f, -0.6f}, {2.16f, 0.5f, 4.0f}, topol);
}

LauncherTruckModel::Launcher LauncherTruckModel::BuildLauncher(Engine& engine, SceneObject& truck,
                                                               const std::shared_ptr<Material>& topol) {
    SceneObject& launcher = engine.CreateObject("Launcher", &truck.transform());
    launcher.transform().localPosition = {0, 0.9f, -0.4f};
    auto steel = Paint("Steel", {0.35f, 0.35f, 0.38f, 1});
    for (int i = 0; i < 4; ++i)
        Block(engine, LauncherClips::kSupports[i], launcher.transform(), LauncherClips::StowedSupport(i),
              {0.2f, 1.0f, 0.2f}, steel);
    SceneObject& rail = engine.CreateObject("Rail", &launcher.transform());
    rail.transform().localPosition = {0, 0.3f, -1.0f};
    Block(engine, "RailBeam", rail.transform(), {0, 0, 0}, {0.6f, 0.2f, 3.5f}, topol);
    SceneObject& rocket = engine.CreateObject("Rocket", &rail.transform());
    rocket.transform().localPosition = {0, 0.3f, 0};
    Block(engine, "RocketBody", rocket.transform(), {0, 0, 0.3f}, {0.35f, 0.35f, 3.2f},
          Paint("RocketPaint", {0.9f, 0.9f, 0.85f, 1}));
    SceneObject& afterburner = engine.CreateObject("Afterburner", &rocket.transform());
    afterburner.transform().localPosition = {0, 0, -1.4f};
    afterburner.transform().SetLocalEulerAngles({90, 0, 0});  // the exhaust cone points backwards
    afterburner.AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.duration = 1;
        p.startLifetime = 0.6f;
        p.emissionRate = 120;
        p.startSpeed = 12;
        p.seed = 5;
    });
    AudioSource& roar = afterburner.AddComponent<AudioSource>();
    roar.clip = engine.resources.LoadAudioClip("Sounds/rocket_fire");
    roar.loop = true;
    roar.spatialBlend = 1;
    afterburner.SetActive(false);
    launcher.AddComponent<Animation>([](Animation& a) {
        a.clips = LauncherClips::Make();
        a.playAutomatically = false;
    });
    return {&launcher, &afterburner};
}

}  // namespace rc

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
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/Mesh.h"
#include "platform/services/MeshBuilder.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelVisuals.h"
#include "scenes/ModelParts.h"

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

// Wraps any index into the table, negative ones too. C++ keeps the sign in a remainder, so n is
// added before the second one: -1 % 3 is -1, plus 3 is 2, which gives Arctic, and 3 gives 0,
// Desert.
const Livery& LiveryAt(int livery) {
    const int n = LauncherTruckModel::kLiveryCount;
    return kLiveries[static_cast<std::size_t>((livery % n + n) % n)];
}

// Made on the first call and then handed to every block, so a change to this mesh would alter all
// boxes at once.
std::shared_ptr<Mesh> CubeMesh() {
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    return cube;
}

// Turns a part's y axis along the truck's z (forward), and its x axis along z (for outlines drawn as z, y).
const Quaternion kAlongZ = Quaternion::Euler(90, 0, 0);
const Quaternion kSideOn = Quaternion::Euler(0, -90, 0);

std::shared_ptr<Material> Rubber() {
    static const std::shared_ptr<Material> rubber = ModelParts::Paint("Rubber", {0.07f, 0.07f, 0.08f, 1});
    return rubber;
}

// The cab seen from the side (z forward, y up): a box with its windscreen sloping back.
std::shared_ptr<Mesh> CabMesh() {
    static const auto mesh = ModelParts::Finish(
        MeshBuilder("TruckCab")
            .Prism({0, 0, 0}, {{1.3f, 0.35f}, {2.75f, 0.35f}, {2.75f, 1.15f}, {2.5f, 1.9f}, {1.3f, 1.9f}},
                   2.2f, kSideOn));
    return mesh;
}

// The windscreen on the slope, a window in each door and one at the back.
std::shared_ptr<Mesh> CabGlassMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("TruckCabGlass")
                               .Box({0, 1.53f, 2.637f}, {1.9f, 0.6f, 0.03f}, Quaternion::Euler(-18.43f, 0, 0))
                               .Box({-1.105f, 1.5f, 1.9f}, {0.02f, 0.5f, 0.85f})
                               .Box({1.105f, 1.5f, 1.9f}, {0.02f, 0.5f, 0.85f})
                               .Box({0, 1.55f, 1.295f}, {1.6f, 0.4f, 0.02f}));
    return mesh;
}

std::shared_ptr<Mesh> HeadlightMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("TruckHeadlights")
                               .Cylinder({-0.85f, 0.75f, 2.77f}, 0.12f, 0.05f, 10, kAlongZ)
                               .Cylinder({0.85f, 0.75f, 2.77f}, 0.12f, 0.05f, 10, kAlongZ));
    return mesh;
}

// The bed is a cradle: two side beams and end pieces, open in the middle so that the raised rail's tail can
// swing down through it.
std::shared_ptr<Mesh> BedMesh() {
    static const auto mesh = ModelParts::Finish(MeshBuilder("TruckBed")
                                                    .Box({-0.9f, 0.6f, -0.6f}, {0.4f, 0.5f, 4.0f})
                                                    .Box({0.9f, 0.6f, -0.6f}, {0.4f, 0.5f, 4.0f})
                                                    .Box({0, 0.6f, 1.15f}, {1.4f, 0.5f, 0.5f})
                                                    .Box({0, 0.6f, -2.45f}, {1.4f, 0.5f, 0.3f}));
    return mesh;
}

// Everything dark under and around the body in one mesh: two frame rails from bumper to tail, the axles
// across, and at the cab the grille, the bumper and the steps under the doors.
std::shared_ptr<Mesh> FrameMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("TruckFrame")
                               .Box({-0.6f, 0.15f, 0}, {0.2f, 0.4f, 5.3f})
                               .Box({0.6f, 0.15f, 0}, {0.2f, 0.4f, 5.3f})
                               .Cylinder({0, -0.3f, 1.8f}, 0.08f, 1.9f, 8, Quaternion::Euler(0, 0, 90))
                               .Cylinder({0, -0.3f, -1.8f}, 0.08f, 1.9f, 8, Quaternion::Euler(0, 0, 90))
                               .Box({0, 0.72f, 2.765f}, {1.3f, 0.4f, 0.04f})
                               .Box({0, 0.42f, 2.82f}, {2.3f, 0.2f, 0.16f})
                               .Box({-1.14f, 0.45f, 2.0f}, {0.1f, 0.08f, 0.5f})
                               .Box({1.14f, 0.45f, 2.0f}, {0.1f, 0.08f, 0.5f}));
    return mesh;
}

std::shared_ptr<Mesh> RailMountMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("LauncherMount")
                               .Box({-0.45f, -0.05f, 0}, {0.12f, 0.5f, 0.5f})
                               .Box({0.45f, -0.05f, 0}, {0.12f, 0.5f, 0.5f})
                               .Cylinder({0, 0.2f, 0}, 0.09f, 1.0f, 8, Quaternion::Euler(0, 0, 90)));
    return mesh;
}

// The rail: a beam with cross ties, and two guides the rocket slides along.
std::shared_ptr<Mesh> RailBeamMesh() {
    MeshBuilder b("LauncherRailBeam");
    b.Box({0, 0, 0}, {0.5f, 0.16f, 3.6f});
    for (float z : {-1.6f, -0.55f, 0.55f, 1.6f}) b.Box({0, 0.04f, z}, {0.7f, 0.1f, 0.14f});
    static const auto mesh = ModelParts::Finish(b);
    return mesh;
}

std::shared_ptr<Mesh> RailGuideMesh() {
    static const auto mesh = ModelParts::Finish(MeshBuilder("LauncherRailGuides")
                                                    .Box({-0.28f, 0.14f, 0}, {0.06f, 0.12f, 3.6f})
                                                    .Box({0.28f, 0.14f, 0}, {0.06f, 0.12f, 3.6f}));
    return mesh;
}

// The rocket along z, about its body's centre: a round body, a red nose cone, four swept fins set as an X
// (clear of the rail under it) and the nozzle at the tail.
constexpr float kRocketRadius = 0.2f;
constexpr float kRocketTail = -1.6f, kRocketShoulder = 0.9f, kRocketTip = 1.6f;

std::shared_ptr<Mesh> RocketBodyMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("RocketBody")
                               .Cylinder({0, 0, (kRocketTail + kRocketShoulder) / 2}, kRocketRadius,
                                         kRocketShoulder - kRocketTail, 16, kAlongZ));
    return mesh;
}

// The red parts in one mesh: the nose cone with a band under it, and four swept fins.
std::shared_ptr<Mesh> RocketTrimMesh() {
    MeshBuilder b("RocketTrim");
    b.Cone({0, 0, (kRocketShoulder + kRocketTip) / 2}, kRocketRadius, kRocketTip - kRocketShoulder, 16,
           kAlongZ)
        .Cylinder({0, 0, kRocketShoulder - 0.05f}, kRocketRadius + 0.005f, 0.1f, 16, kAlongZ);
    // Each fin drawn as (z along the rocket, distance out from its axis), then turned to its place around the
    // body.
    const std::vector<Vector2> fin = {{kRocketTail, kRocketRadius - 0.02f},
                                      {kRocketTail + 0.7f, kRocketRadius - 0.02f},
                                      {kRocketTail + 0.15f, 0.44f},
                                      {kRocketTail - 0.05f, 0.44f}};
    for (float around : {45.0f, 135.0f, 225.0f, 315.0f})
        b.Prism({0, 0, 0}, fin, 0.035f, Quaternion::Euler(0, 0, around) * kSideOn);
    static const auto mesh = ModelParts::Finish(b);
    return mesh;
}

std::shared_ptr<Mesh> NozzleMesh() {
    static const auto mesh = ModelParts::Finish(
        MeshBuilder("RocketNozzle").Frustum({0, 0, kRocketTail - 0.09f}, 0.17f, 0.12f, 0.18f, 12, kAlongZ));
    return mesh;
}

// A jerry can, 0.7 wide, 0.9 tall and 0.36 deep: the body with a crossed side, the three-bar handle and the
// spout on top.
std::shared_ptr<Mesh> CanBodyMesh() {
    MeshBuilder b("FuelCanBody");
    b.Box({0, 0, 0}, {0.7f, 0.9f, 0.36f});
    for (float side : {-1.0f, 1.0f})
        for (float slope : {-52.0f, 52.0f})
            b.Box({0, -0.03f, side * 0.185f}, {0.9f, 0.06f, 0.02f}, Quaternion::Euler(0, 0, slope));
    static const auto mesh = ModelParts::Finish(b);
    return mesh;
}

std::shared_ptr<Mesh> CanFittingsMesh() {
    static const auto mesh =
        ModelParts::Finish(MeshBuilder("FuelCanFittings")
                               .Box({-0.1f, 0.52f, 0}, {0.06f, 0.14f, 0.08f})
                               .Box({0.0f, 0.52f, 0}, {0.06f, 0.14f, 0.08f})
                               .Box({0.1f, 0.52f, 0}, {0.06f, 0.14f, 0.08f})
                               .Box({0, 0.6f, 0}, {0.32f, 0.05f, 0.1f})
                               .Cylinder({0.25f, 0.52f, 0}, 0.07f, 0.16f, 10, Quaternion::Euler(0, 0, -30)));
    return mesh;
}

// A flame along the afterburner's up axis (the exhaust's direction), from its base out to a point.
std::shared_ptr<Mesh> FlameMesh(float radius, float length) {
    return ModelParts::Finish(MeshBuilder("RocketFlame").Cone({0, length / 2, 0}, radius, length, 12));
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
    // The size is applied as scale, which children would inherit. That is why Rail and Rocket are
    // unscaled pivots with their visible boxes as separate children.
    o.transform().localScale = size;
    o.AddComponent<MeshFilter>().mesh = CubeMesh();
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

void LauncherTruckModel::BuildChassis(SceneObject& truck) {
    truck.AddComponent<Rigidbody>().mass = 3000;
    BoxCollider& body = truck.AddComponent<BoxCollider>();
    // With its centre at 0.6 the box reaches from the truck's origin up to 1.2 m, and 2.7 m to the
    // front and rear.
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
    Transform& t = truck.transform();
    SceneObject& cab = ModelParts::Part(engine, "Cab", t, CabMesh(), topol);
    ModelParts::Part(engine, "CabGlass", cab.transform(), CabGlassMesh(),
                     ModelParts::Paint("Glass", {0.12f, 0.17f, 0.24f, 1}));
    ModelParts::Part(engine, "Headlights", cab.transform(), HeadlightMesh(),
                     ModelParts::Glow("Headlight", {1.0f, 0.95f, 0.75f, 1}));
    ModelParts::Part(engine, "Bed", t, BedMesh(), topol);
    ModelParts::Part(engine, "Frame", t, FrameMesh(), Rubber());

    ModelParts::BuildWheels(engine, truck);
}

SceneObject& LauncherTruckModel::BuildRocketLook(Engine& engine, Transform& parent) {
    SceneObject& body = ModelParts::Part(engine, "RocketBody", parent, RocketBodyMesh(),
                                         Paint("RocketPaint", {0.9f, 0.9f, 0.85f, 1}));
    ModelParts::Part(engine, "RocketTrim", body.transform(), RocketTrimMesh(),
                     Paint("RocketTrim", {0.78f, 0.12f, 0.1f, 1}));
    ModelParts::Part(engine, "Nozzle", body.transform(), NozzleMesh(),
                     ModelParts::Paint("Nozzle", {0.2f, 0.2f, 0.22f, 1}));
    return body;
}

SceneObject& LauncherTruckModel::BuildFuelCanLook(Engine& engine, Transform& parent, Color color) {
    SceneObject& can = ModelParts::Part(engine, "FuelCanBody", parent, CanBodyMesh(),
                                        ModelParts::Paint("FuelCanPaint", color));
    ModelParts::Part(engine, "FuelCanFittings", can.transform(), CanFittingsMesh(),
                     ModelParts::Paint("FuelCanSteel", {0.3f, 0.3f, 0.32f, 1}));
    return can;
}

LauncherTruckModel::Launcher LauncherTruckModel::BuildLauncher(Engine& engine, SceneObject& truck,
                                                               const std::shared_ptr<Material>& topol) {
    SceneObject& launcher = engine.CreateObject("Launcher", &truck.transform());
    launcher.transform().localPosition = {0, 0.9f, -0.4f};
    auto steel = Paint("Steel", {0.35f, 0.35f, 0.38f, 1});
    for (int i = 0; i < 4; ++i) {
        SceneObject& support = Block(engine, LauncherClips::kSupports[i], launcher.transform(),
                                     LauncherClips::StowedSupport(i), {0.2f, 1.0f, 0.2f}, steel);
        // A foot plate at the bottom of the leg (the leg's scale makes it 0.5 × 0.08 × 0.5).
        Block(engine, "Foot", support.transform(), {0, -0.5f, 0}, {2.5f, 0.08f, 2.5f}, steel);
    }
    // The hinge the rail tilts on.
    ModelParts::Part(engine, "RailMount", launcher.transform(), RailMountMesh(), steel, {0, 0, -1.0f});
    SceneObject& rail = engine.CreateObject("Rail", &launcher.transform());
    rail.transform().localPosition = {0, 0.3f, -1.0f};
    ModelParts::Part(engine, "RailBeam", rail.transform(), RailBeamMesh(), topol);
    ModelParts::Part(engine, "RailGuides", rail.transform(), RailGuideMesh(), steel);
    SceneObject& rocket = engine.CreateObject("Rocket", &rail.transform());
    rocket.transform().localPosition = {0, 0.3f, 0};
    BuildRocketLook(engine, rocket.transform()).transform().localPosition = {0, 0, 0.3f};
    SceneObject& afterburner = engine.CreateObject("Afterburner", &rocket.transform());
    afterburner.transform().localPosition = {0, 0, -1.4f};
    afterburner.transform().SetLocalEulerAngles({-90, 0, 0});  // the exhaust cone (local up) points backwards
    afterburner.AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.duration = 1;
        p.startLifetime = 0.6f;
        p.emissionRate = 120;
        p.startSpeed = 12;
        p.seed = 5;
    });
    afterburner.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(
        ModelParts::Puff("Sparks", {1.0f, 0.75f, 0.3f, 0.9f}));
    AudioSource& roar = afterburner.AddComponent<AudioSource>();
    roar.clip = engine.resources.LoadAudioClip("Sounds/rocket_fire");
    roar.loop = true;
    roar.spatialBlend = 1;
    // The flame itself: a bright core in a paler, see-through cone, along the exhaust.
    ModelParts::Part(engine, "Flame", afterburner.transform(), FlameMesh(0.19f, 1.8f),
                     ModelParts::Glow("FlameOuter", {1.0f, 0.55f, 0.15f, 0.7f}));
    ModelParts::Part(engine, "FlameCore", afterburner.transform(), FlameMesh(0.11f, 0.9f),
                     ModelParts::Glow("FlameCore", {1.0f, 0.95f, 0.7f, 1}));
    // Smoke billows behind it, slower, larger and longer-lived than the sparks.
    SceneObject& smoke = engine.CreateObject("Smoke", &afterburner.transform());
    smoke.transform().localPosition = {0, 1.2f, 0};
    smoke.AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.duration = 1;
        p.startLifetime = 1.6f;
        p.emissionRate = 40;
        p.startSpeed = 4;
        p.startSize = 1.1f;
        p.seed = 9;
        p.worldSpace = true;  // it hangs in the air behind the flying rocket
    });
    smoke.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(
        ModelParts::Puff("Smoke", {0.86f, 0.86f, 0.84f, 0.85f}));
    afterburner.SetActive(false);
    launcher.AddComponent<Animation>([](Animation& a) {
        a.clips = LauncherClips::Make();
        a.playAutomatically = false;
    });
    return {&launcher, &afterburner};
}

}  // namespace rc

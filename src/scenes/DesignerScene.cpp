/*
 * Builds the designer scene in code: hills from value noise, a road graph, a parked car with its
 * own camera, a cell panel and a top-down camera that carries the designer component. Heights come
 * from hashed lattice points blended into two octaves, with no stored state, so the terrain
 * samples and the car's spawn height agree by using the same function. BuildDesignerScene creates
 * the terrain, spawn point, car and panel before the designer, whose fields take pointers to them.
 */
#include "scenes/DesignerScene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "designer/DesignCameraControl.h"
#include "designer/ZoZiDesigner.h"
#include "flow/SceneTime.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/roads/Graph.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/services/MeshBuilder.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/DesignerNames.h"
#include "scenes/FlowScenes.h"
#include "scenes/ModelParts.h"
#include "scenes/SceneWidgets.h"

namespace rc {

namespace {

// 129 samples a side leave 128 intervals, an even number, so sample 64 falls exactly on the
// middle, where the spawn height is read.
constexpr int kResolution = 129;
constexpr float kTerrainSize = 400;
constexpr float kTerrainHeight = 40;
constexpr uint32_t kNoiseSeed = 20261222;

// A pseudo-random value 0..1 for lattice point (x, z) of one octave.
float Lattice(int x, int z, uint32_t octave) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
    // are well defined here. x and z enter at different stages with different multipliers, so that
    // (1, 2) and (2, 1) do not simply mirror each other.
    uint32_t h = kNoiseSeed ^ (octave * 0x9E3779B9u);
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h = (h ^ (h >> 16)) * 0x165667B1u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, so both ends of 0..1 can be reached.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Eases t from 0 to 1 with zero slope at both ends, so neighbouring noise squares meet without a
// crease: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise at (u, v) in lattice units, smoothly interpolated.
float Noise(float u, float v, uint32_t octave) {
    // floor, unlike a plain cast, rounds negative values down too (-0.5 to -1), which keeps the
    // fractions in 0..1.
    const int x0 = static_cast<int>(std::floor(u)), z0 = static_cast<int>(std::floor(v));
    const float fx = Smooth(u - static_cast<float>(x0)), fz = Smooth(v - static_cast<float>(z0));
    const float a = Lattice(x0, z0, octave), b = Lattice(x0 + 1, z0, octave);
    const float c = Lattice(x0, z0 + 1, octave), d = Lattice(x0 + 1, z0 + 1, octave);
    // Blends along x on the two z rows, then between the rows. The result is a weighted mean of
    // the four corners, so it stays in 0..1.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

// The layer named `name`, named on a free user layer when none has the name yet (the graph names the same
// layers when it wakes, and keeps those that exist).
int NamedLayer(Engine& engine, const std::string& name) {
    // Asking twice for one name gives the same layer, so BuildTerrain can ask again for a layer
    // that the scene has already named.
    if (const int existing = engine.layers.NameToLayer(name); existing >= 0) return existing;
    for (int layer = 3; layer < Layers::kCount; ++layer)
        if (engine.layers.LayerToName(layer).empty() && engine.layers.SetName(layer, name)) return layer;
    // With no layer to take, the scene is still built, and the object lands on the default layer.
    Log::Warning("designer scene: no free layer for \"" + name + "\"");
    return Layers::kDefault;
}

Terrain& BuildTerrain(Engine& engine) {
    SceneObject& ground = engine.CreateObject("Terrain");
    ground.layer = NamedLayer(engine, "Terrain");
    ground.tag = "Terrain";
    auto data =
        std::make_shared<TerrainData>(kResolution, Vector3{kTerrainSize, kTerrainHeight, kTerrainSize});
    // Rows are z and columns are x, the reverse of the (x, z) argument order of
    // DesignerTerrainHeight.
    std::vector<std::vector<float>> heights(kResolution, std::vector<float>(kResolution));
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x)
            heights[static_cast<size_t>(z)][static_cast<size_t>(x)] =
                DesignerTerrainHeight(x, z, kResolution);
    data->SetHeights(0, 0, heights);
    Terrain& terrain = ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
    ground.AddComponent<TerrainCollider>();
    return terrain;
}

SceneObject& BuildCar(Engine& engine, Vector3 spawn) {
    SceneObject& car = engine.CreateObject(std::string(designer_names::kCar));
    car.tag = "Player";
    car.transform().localPosition = spawn;
    car.AddComponent<Rigidbody>().mass = 1200;
    // Half of 0.8 either side of 0.5 puts the collider from 0.1 to 0.9 above the car's origin; its
    // width and length match the painted body below.
    BoxCollider& body = car.AddComponent<BoxCollider>();
    body.size = {1.8f, 0.8f, 4.2f};
    body.center = {0, 0.5f, 0};
    car.AddComponent<VehicleController>();
    car.AddComponent<EngineAudio>();
    car.AddComponent<VehicleInput>();
    // Its look: a body low on the wheels, a cabin with glass all round and lamps at the front.
    static const auto shell =
        ModelParts::Finish(MeshBuilder("CarBody")
                               .Box({0, 0.45f, 0}, {1.8f, 0.55f, 4.2f})
                               .Prism({0, 0.72f, 0}, {{-1.2f, 0}, {1.0f, 0}, {0.5f, 0.55f}, {-0.9f, 0.55f}},
                                      1.6f, Quaternion::Euler(0, -90, 0)));
    // The glass is a slightly larger slice around the cabin, or the two surfaces would coincide
    // and flicker: 1.62 wide against 1.6 puts it 0.01 out on each side. Its outline from 0.1 to
    // 0.45 leaves paint showing below and above.
    static const auto glass = ModelParts::Finish(
        MeshBuilder("CarGlass")
            .Prism({0, 0.72f, 0}, {{-1.165f, 0.1f}, {0.929f, 0.1f}, {0.611f, 0.45f}, {-0.975f, 0.45f}}, 1.62f,
                   Quaternion::Euler(0, -90, 0)));
    // Centred on the body's front face at z = 4.2 / 2 = 2.1, so half of each lamp's 0.04 depth
    // stands out.
    static const auto lamps = ModelParts::Finish(MeshBuilder("CarLamps")
                                                     .Box({-0.6f, 0.55f, 2.1f}, {0.35f, 0.14f, 0.04f})
                                                     .Box({0.6f, 0.55f, 2.1f}, {0.35f, 0.14f, 0.04f}));
    ModelParts::Part(engine, "CarBody", car.transform(), shell,
                     ModelParts::Paint("CarPaint", {0.15f, 0.35f, 0.75f, 1}));
    ModelParts::Part(engine, "CarGlass", car.transform(), glass,
                     ModelParts::Paint("CarGlass", {0.12f, 0.17f, 0.23f, 1}));
    ModelParts::Part(engine, "CarLamps", car.transform(), lamps,
                     ModelParts::Glow("CarLamp", {1.0f, 0.95f, 0.8f, 1}));
    ModelParts::BuildWheels(engine, car);
    SceneObject& target = engine.CreateObject("TargetPoint", &car.transform());
    target.transform().localPosition = {0, 1.2f, 0};
    SceneObject& view = engine.CreateObject("Car Camera", &car.transform());
    // The design camera has the same tag and a listener too, so only one of the two views should
    // be active at a time.
    view.tag = "MainCamera";
    view.transform().localPosition = {0, 2.5f, -6};
    view.AddComponent<Camera>();
    view.AddComponent<AudioListener>();
    view.AddComponent<VehicleCamera>().target = &target.transform();
    // The design view is the first one; the car waits until F swaps it in.
    car.SetActive(false);
    return car;
}

}  // namespace

float DesignerTerrainHeight(int x, int z, int resolution) {
    // Dividing by resolution - 1 puts the first and last samples exactly on 0 and 1; the
    // resolution must therefore be at least 2.
    const float u = static_cast<float>(x) / static_cast<float>(resolution - 1);
    const float v = static_cast<float>(z) / static_cast<float>(resolution - 1);
    // Broad hills with a finer ripple: about 4 and 12 features across the map.
    const float broad = Noise(u * 4, v * 4, 0);
    // Octave 1 changes the hash; with octave 0 again, both layers would read the same values at
    // equal lattice points.
    const float fine = Noise(u * 12, v * 12, 1);
    // With both noises in 0..1 the sum runs from 0.1 to 0.53, which at a terrain height of 40 is 4
    // to 21.2 units.
    return 0.1f + 0.35f * broad + 0.08f * fine;
}

void BuildDesignerScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildLoadingScreen(engine);
    for (const char* name : {"Terrain", "Cell", "Road", "Node"}) NamedLayer(engine, name);
    Terrain& terrain = BuildTerrain(engine);

    engine.CreateObject("Graph").AddComponent<Graph>();

    const float centre = kTerrainSize / 2;
    const int middle = (kResolution - 1) / 2;
    // The height is scaled as the terrain scales its samples, plus 2 units so that the car starts
    // above the ground and not in it.
    const Vector3 spawn{centre, DesignerTerrainHeight(middle, middle, kResolution) * kTerrainHeight + 2,
                        centre};
    SceneObject& spawnPoint = engine.CreateObject("SpawnPoint");
    spawnPoint.transform().localPosition = spawn;
    SceneObject& car = BuildCar(engine, spawn);

    SceneObject& panel =
        SceneWidgets(engine)
            .Label("Cell Panel", nullptr, "Cell selected: tune it, pick a building type, regenerate")
            .sceneObject();

    auto lines = std::make_shared<Material>("Lines");
    lines->name = "GlineMat";
    lines->SetColor({1, 1, 1, 1});

    SceneObject& design = engine.CreateObject("Design Camera");
    design.tag = "MainCamera";
    // Straight down over the middle of the map: the whole terrain in view, the top of the screen to +z.
    design.transform().localPosition = {centre, 420, centre};
    design.transform().SetEulerAngles({90, 0, 0});
    Camera& camera = design.AddComponent<Camera>();
    // The ground lies 398.8 to 416 units below the camera (420 less 21.2 to 4), and the far plane
    // has to reach past that, out to the corners.
    camera.farClipPlane = 2000;
    design.AddComponent<AudioListener>();
    design.AddComponent<DesignCameraControl>();
    design.AddComponent<ZoZiDesigner>([&](ZoZiDesigner& d) {
        d.spawnPoint = &spawnPoint.transform();
        // This takes the whole car, not just its camera, so activating one object brings body,
        // controls, camera and listener together.
        d.fpsCam = &car;
        d.terr = &terrain;
        d.cellCanvas = &panel;
        d.GlineMat = lines;
        // Roads narrow enough for the cells between them to hold lots; a grid of 9 x 9 nodes over this map.
        d.roadWidth = 10;
        // Nodes 40 apart with roads 10 wide leave about 30 units between road edges.
        d.spacing = 40;
    });
}

}  // namespace rc

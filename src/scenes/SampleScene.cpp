/*
 * Builds a small drivable world in code: a terrain, a truck with its physics, sound and input, a
 * camera that follows it, and two helper objects. The truck is built before the camera and the
 * clock because both are given references into it.
 */
#include "scenes/SampleScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/PortableMath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"

namespace rc {

namespace {

// 400 × 400 m of gentle hills around the origin.
void BuildGround(Engine& engine) {
    SceneObject& ground = engine.CreateObject("Ground");
    // The terrain's corner is set so that its middle lies over the origin. A height of 0.5 is then
    // 0.5 * 10 - 5 = 0 m, and the waves of 0.08 reach at most 0.8 m up or down, which leaves the
    // truck clear of the ground at its start height of 2 m.
    ground.transform().localPosition = {-200, -5, -200};
    constexpr int kResolution = 129;
    auto data = std::make_shared<TerrainData>(kResolution, Vector3{400, 10, 400});
    std::vector<std::vector<float>> heights(kResolution, std::vector<float>(kResolution));
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x) {
            // 129 samples span 128 steps, so dividing by 128 puts the last sample exactly at 1, on
            // the far edge.
            const float u = static_cast<float>(x) / (kResolution - 1),
                        v = static_cast<float>(z) / (kResolution - 1);
            // Rows run along z and columns along x.
            heights[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)] =
                0.5f + 0.08f * PortableMath::Sin(u * 9.0f) * PortableMath::Cos(v * 7.0f);
        }
    data->SetHeights(0, 0, heights);
    // The Terrain and its data are on the object before the collider is added, which is given no
    // data itself.
    ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
    ground.AddComponent<TerrainCollider>();
}

SceneObject& BuildTruck(Engine& engine) {
    SceneObject& truck = engine.CreateObject("Truck");
    truck.tag = "Player";
    truck.transform().localPosition = {0, 2, 0};
    truck.AddComponent<Rigidbody>().mass = 1200;
    BoxCollider& body = truck.AddComponent<BoxCollider>();
    body.size = {1.8f, 0.8f, 4.2f};
    // With a height of 0.8 around 0.5, the box spans 0.1 to 0.9 above the truck's origin, leaving
    // room for the wheels below.
    body.center = {0, 0.5f, 0};
    truck.AddComponent<VehicleController>();
    truck.AddComponent<EngineAudio>();
    truck.AddComponent<VehicleInput>();
    // BuildSampleScene looks this child up by its name for the camera to follow, so the two
    // strings must stay the same.
    engine.CreateObject("TargetPoint", &truck.transform()).transform().localPosition = {0, 1.2f, 0};
    return truck;
}

}  // namespace

void BuildSampleScene(Engine& engine) {
    BuildGround(engine);
    SceneObject& truck = BuildTruck(engine);

    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    camera.AddComponent<VehicleCamera>().target = truck.transform().Find("TargetPoint");

    SceneObject& cube = engine.CreateObject("Cube");
    cube.AddComponent<SampleSpinner>();
    SceneObject& clock = engine.CreateObject("Clock");
    SampleTicker& ticker = clock.AddComponent<SampleTicker>();
    ticker.spinner = &cube.transform();
    ticker.truck = truck.GetComponent<VehicleController>();
}

}  // namespace rc

#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace rc::testing {

// Ground to drive on and a truck built the way the mission's scene builds it: a root with a Rigidbody, the
// chassis box, the controller and the engine audio, and a child "TargetPoint" for the camera.
class VehicleFixture : public EngineFixture {
protected:
    static constexpr float kFixed = Time::kFixedDeltaTime;
    // Where a truck at rest on flat ground has its origin (its wheels' rays reach 0.75 below it).
    static constexpr float kRideHeight = 0.7f;

    // A new engine, for tests that walk through a table of cases.
    void Fresh() {
        TearDown();
        SetUp();
        log.Clear();
        terrain = nullptr;
    }

    // One physics step per frame.
    void StepFixed(int steps = 1) { Step(steps, kFixed); }
    void Seconds(float s) { StepFixed(static_cast<int>(std::lround(s / kFixed))); }

    // A level square of 2 × 2 km whose surface lies at y = 0.
    SceneObject& FlatGround() {
        return Ground({-1000, 0, -1000}, {2000, 20, 2000}, 33, [](float, float) { return 0.0f; });
    }
    // 100 × 100 m of rolling bumps, up to 0.6 m from crest to trough, with phases from a fixed seed.
    SceneObject& BumpyGround() {
        return Ground({-50, -2, -50}, {100, 4, 100}, 129, [](float u, float v) {
            return 0.5f + 0.05f * std::sin(u * 61.0f + 0.3f) * std::cos(v * 47.0f + 1.1f) +
                   0.025f * std::sin(u * 131.0f - v * 97.0f + 2.0f);
        });
    }
    // A straight slope 100 m wide falling 120 m over 400 m along +z (about 17 degrees).
    SceneObject& Slope() {
        return Ground({-50, -100, 0}, {100, 120, 400}, 33, [](float, float v) { return 1.0f - v; });
    }
    SceneObject& Ground(Vector3 corner, Vector3 size, int resolution,
                        const std::function<float(float, float)>& h) {
        SceneObject& o = engine->CreateObject("Ground");
        o.transform().localPosition = corner;
        auto data = std::make_shared<TerrainData>(resolution, size);
        std::vector<std::vector<float>> heights(resolution, std::vector<float>(resolution));
        for (int z = 0; z < resolution; ++z)
            for (int x = 0; x < resolution; ++x)
                heights[z][x] = h(static_cast<float>(x) / static_cast<float>(resolution - 1),
                                  static_cast<float>(z) / static_cast<float>(resolution - 1));
        data->SetHeights(0, 0, heights);
        terrain = &o.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
        o.AddComponent<TerrainCollider>();
        return o;
    }
    // The ground's surface height under a point.
    float GroundY(Vector3 p) const { return terrain->GetPosition().y + terrain->SampleHeight(p); }

    VehicleController& MakeTruck(Vector3 position, float heading = 0,
                                 const std::function<void(VehicleController&)>& configure = {}) {
        Engine::BuildScope scope(*engine);
        SceneObject& o = engine->CreateObject("Truck");
        o.tag = "Player";
        o.transform().localPosition = position;
        o.transform().localRotation = Quaternion::Euler(0, heading, 0);
        o.AddComponent<Rigidbody>([](Rigidbody& r) { r.mass = 1200; });
        o.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.size = {1.8f, 0.8f, 4.2f};
            b.center = {0, 0.5f, 0};
        });
        VehicleController& v = o.AddComponent<VehicleController>();
        if (configure) configure(v);
        o.AddComponent<EngineAudio>();
        SceneObject& target = engine->CreateObject("TargetPoint", &o.transform());
        target.transform().localPosition = {0, 1.2f, 0};
        return v;
    }

    static float Yaw(const Transform& t) {
        const Vector3 f = t.forward();
        return std::atan2(f.x, f.z) * Mathf::kRad2Deg;
    }

    Terrain* terrain = nullptr;
};

}  // namespace rc::testing

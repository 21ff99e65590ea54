// What driving costs: one frame of one physics step with vehicles circling on a large hilly terrain, each
// doing its four wheel ray casts, its chassis body and its gearbox. The floor is the same frame on the bare
// terrain, so a vehicle's own share is the difference divided by their number.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {
namespace {

constexpr int kResolution = 1025;
constexpr Vector3 kTerrainSize{1024, 50, 1024};
constexpr Vector3 kTerrainCorner{-512, -10, -512};

// Rolling hills that a truck can drive over: slopes of up to about 12 degrees, scaled into 0..1.
std::vector<std::vector<float>> Hills() {
    std::vector<std::vector<float>> h(kResolution, std::vector<float>(kResolution));
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x)
            h[z][x] = static_cast<float>(0.5 + 0.2 * std::sin(x * 0.013) * std::cos(z * 0.021) +
                                         0.05 * std::sin(x * 0.071 + z * 0.037));
    return h;
}

// Keeps its truck driving circles at about 30 km/h, and stands it up again should it ever roll over.
class Circler : public Component {
public:
    void FixedUpdate() override {
        VehicleController& v = *GetComponent<VehicleController>();
        v.SetInputs(v.speed() < 30 ? 0.6f : 0.0f, 0.5f);
        if (transform().up().y < 0.5f) v.ResetVehicle();
    }
};

// An engine with the terrain and `vehicles` trucks driving circles on it.
struct DrivingScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<VehicleController*> trucks;

    explicit DrivingScene(int vehicles) {
        SceneObject& ground = engine->CreateObject("Terrain");
        ground.transform().localPosition = kTerrainCorner;
        auto data = std::make_shared<TerrainData>(kResolution, kTerrainSize);
        data->SetHeights(0, 0, Hills());
        Terrain& terrain = ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
        ground.AddComponent<TerrainCollider>();
        for (int i = 0; i < vehicles; ++i) {
            Engine::BuildScope scope(*engine);
            const Vector3 at{-200.0f + 40.0f * static_cast<float>(i), 0, 0};
            SceneObject& o = engine->CreateObject("Truck");
            o.transform().localPosition = {at.x, kTerrainCorner.y + terrain.SampleHeight(at) + 1.0f, at.z};
            o.AddComponent<Rigidbody>([](Rigidbody& r) { r.mass = 1200; });
            o.AddComponent<BoxCollider>([](BoxCollider& b) {
                b.size = {1.8f, 0.8f, 4.2f};
                b.center = {0, 0.5f, 0};
            });
            trucks.push_back(&o.AddComponent<VehicleController>());
            o.AddComponent<EngineAudio>();
            o.AddComponent<Circler>();
        }
        // Up to speed and round the first bends before measuring.
        for (int i = 0; i < 500; ++i) engine->Step(Time::kFixedDeltaTime);
    }
    double MeanSpeed() const {
        double sum = 0;
        for (const VehicleController* t : trucks) sum += std::abs(t->speed());
        return trucks.empty() ? 0 : sum / static_cast<double>(trucks.size());
    }
};

void Run(benchmark::State& state, int vehicles) {
    Log::SetTranscript(nullptr);
    DrivingScene scene(vehicles);
    for (auto _ : state) scene.engine->Step(Time::kFixedDeltaTime);
    state.counters["vehicles"] = vehicles;
    state.counters["meanSpeed_kmh"] = scene.MeanSpeed();
    if (vehicles > 0)
        state.counters["perVehicle_us"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * vehicles,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOnTheBareTerrain(benchmark::State& state) {
    Run(state, 0);
}
BENCHMARK(BM_FrameOnTheBareTerrain)->Unit(benchmark::kMicrosecond);

void BM_FrameWithVehicles(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FrameWithVehicles)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

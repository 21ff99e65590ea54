// Physics costs that grow with the game: vertical ray casts on a large terrain (the designer casts thousands
// per plot), small height-map patch writes, a fixed step full of moving bodies and triggers, and a scene
// that grows by one collider a frame.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Engine.h"

namespace rc {
namespace {

constexpr int kResolution = 1025;
constexpr Vector3 kTerrainSize{1024, 50, 1024};
constexpr Vector3 kTerrainCorner{-512, -10, -300};
constexpr int kRays = 1 << 14;
constexpr int kTerrainLayer = 8;
constexpr int kPieceLayer = 9;

// Rolling hills: a sum of sines scaled into 0..1.
std::vector<std::vector<float>> Hills() {
    std::vector<std::vector<float>> h(kResolution, std::vector<float>(kResolution));
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x) {
            const double v = std::sin(x * 0.013) * std::cos(z * 0.021) +
                             0.5 * std::sin(x * 0.071 + z * 0.037) + 0.25 * std::sin(x * 0.29 - z * 0.23);
            h[z][x] = static_cast<float>((v + 1.75) / 3.5);
        }
    return h;
}

// One engine with a 1025 × 1025 terrain, optionally among other colliders.
struct TerrainScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    PhysicsWorld* world = nullptr;
    std::vector<Vector3> origins;
    // The same points as rays straight down, made once: building a Ray normalises its direction (a call, a
    // root and a division), which is the caller's cost, not the cast's.
    std::vector<Ray> rays;

    explicit TerrainScene(int otherColliders) {
        world = &PhysicsWorld::Of(*engine);
        engine->layers.SetName(kTerrainLayer, "Terrain");
        engine->layers.SetName(kPieceLayer, "Road");
        SceneObject& o = engine->CreateObject("Terrain");
        o.layer = kTerrainLayer;
        o.transform().localPosition = kTerrainCorner;
        auto data = std::make_shared<TerrainData>(kResolution, kTerrainSize);
        data->SetHeights(0, 0, Hills());
        o.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
        o.AddComponent<TerrainCollider>();
        // Markers and road pieces standing on the ground, as the designer has them.
        std::mt19937 placement(5);
        std::uniform_real_distribution<float> across(0, 1024);
        for (int i = 0; i < otherColliders; ++i) {
            SceneObject& b = engine->CreateObject("Piece");
            b.layer = kPieceLayer;
            b.transform().localPosition = {kTerrainCorner.x + across(placement), kTerrainCorner.y + 30,
                                           kTerrainCorner.z + across(placement)};
            b.AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {4, 2, 4}; });
        }
        world->SyncTransforms();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < kRays; ++i)
            origins.push_back({kTerrainCorner.x + u(random) * kTerrainSize.x, 1000,
                               kTerrainCorner.z + u(random) * kTerrainSize.z});
        for (Vector3 o : origins) rays.emplace_back(o, Vector3{0, -1, 0});
    }

    // Bullet's own ray test on the terrain collider's height field: the hit height, NaN for a miss.
    float BulletHeight(Vector3 origin) const {
        const btVector3 from(origin.x, kTerrainCorner.y + kTerrainSize.y + 5, origin.z);
        const btVector3 to(origin.x, kTerrainCorner.y - 5, origin.z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world->bullet().rayTest(from, to, result);
        return result.hasHit() ? result.m_hitPointWorld.y() : NAN;
    }
};

// The nearest triangle the height field hands over, as Bullet's own ray test keeps it.
class NearestTriangle final : public btTriangleRaycastCallback {
public:
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override { return fraction; }
};

// The height field's own ray test, without the world's broadphase: the ray brought into the field's frame,
// performRaycast walking the cells under it and intersecting their triangles (what rayTest ends in).
struct FieldRay {
    const btHeightfieldTerrainShape* shape = nullptr;
    btTransform pose;

    explicit FieldRay(TerrainScene& scene) {
        const btCollisionObjectArray& objects = scene.world->bullet().getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
                shape = static_cast<const btHeightfieldTerrainShape*>(objects[i]->getCollisionShape());
                pose = objects[i]->getWorldTransform();
            }
        if (!shape) {
            std::fprintf(stderr, "no height field in the world\n");
            std::exit(1);
        }
    }
    // The hit height, NaN for a miss.
    float Height(Vector3 origin) const {
        const btVector3 from(origin.x, kTerrainCorner.y + kTerrainSize.y + 5, origin.z);
        const btVector3 to(origin.x, kTerrainCorner.y - 5, origin.z);
        const btVector3 localFrom = pose.invXform(from), localTo = pose.invXform(to);
        NearestTriangle result(localFrom, localTo);
        shape->performRaycast(&result, localFrom, localTo);
        return result.m_hitFraction < 1 ? from.y() + (to.y() - from.y()) * result.m_hitFraction : NAN;
    }
};

// Our vertical hits must sit where Bullet's do, or the comparison means nothing. They are compared in the
// map's own units (0..1 of the height range): Bullet works in floats about the field's centre, so over 512
// cells its hit heights carry about 2e-6 of the range in rounding (1.2e-4 m here), while ours are exact to
// the float result. `theirs` gives Bullet's hit height for an origin, NaN for a miss.
template <class Theirs>
double CheckAgainstBullet(TerrainScene& scene, const char* what, Theirs theirs) {
    double worst = 0;
    for (int i = 0; i < kRays; ++i) {
        RaycastHit hit;
        const Vector3 o = scene.origins[static_cast<std::size_t>(i)];
        const bool ours =
            scene.world->Raycast(Ray(o, {0, -1, 0}), Mathf::kInfinity, Layers::kDefaultRaycastMask, &hit);
        const float height = theirs(o);
        if (!ours || std::isnan(height)) {
            std::fprintf(stderr, "terrain ray %d: hit by us %d, by %s %d\n", i, ours, what,
                         !std::isnan(height));
            std::exit(1);
        }
        worst = std::max(worst, std::abs(static_cast<double>(hit.point.y) - height));
    }
    if (worst / kTerrainSize.y > 1e-5) {
        std::fprintf(stderr, "terrain ray heights differ from %s's by %g of the height range (limit 1e-5)\n",
                     what, worst / kTerrainSize.y);
        std::exit(1);
    }
    return worst;
}

void BM_TerrainVerticalRay_PhysicsWorld(benchmark::State& state) {
    TerrainScene scene(0);
    state.counters["maxDiffToBullet_m"] =
        CheckAgainstBullet(scene, "rayTest", [&](Vector3 o) { return scene.BulletHeight(o); });
    const FieldRay field(scene);
    state.counters["maxDiffToField_m"] =
        CheckAgainstBullet(scene, "performRaycast", [&](Vector3 o) { return field.Height(o); });
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ & (kRays - 1)];
        benchmark::DoNotOptimize(
            scene.world->Raycast(ray, Mathf::kInfinity, Layers::kDefaultRaycastMask, &hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainVerticalRay_PhysicsWorld);

// The intersection alone, without the world's bookkeeping.
void BM_TerrainVerticalRay_TerrainData(benchmark::State& state) {
    TerrainScene scene(0);
    const TerrainData& data = *Terrain::activeTerrain()->terrainData;
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ & (kRays - 1)];
        benchmark::DoNotOptimize(data.Raycast(kTerrainCorner, ray, Mathf::kInfinity, hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainVerticalRay_TerrainData);

// As the designer casts: 300 road pieces on their own layer, rays against the terrain layer only; with the
// per-cast sync (arg 1), or with one sync before a run of casts (arg 0).
void BM_TerrainVerticalRay_AmongPieces(benchmark::State& state) {
    TerrainScene scene(300);
    scene.world->autoSyncTransforms = state.range(0) != 0;
    scene.world->SyncTransforms();
    const int mask = 1 << kTerrainLayer;
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ & (kRays - 1)];
        benchmark::DoNotOptimize(scene.world->Raycast(ray, Mathf::kInfinity, mask, &hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainVerticalRay_AmongPieces)->Arg(1)->Arg(0);

void BM_TerrainVerticalRay_BulletRayTest(benchmark::State& state) {
    TerrainScene scene(0);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(scene.BulletHeight(scene.origins[i++ & (kRays - 1)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainVerticalRay_BulletRayTest);

void BM_TerrainVerticalRay_HeightfieldPerformRaycast(benchmark::State& state) {
    TerrainScene scene(0);
    const FieldRay field(scene);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(field.Height(scene.origins[i++ & (kRays - 1)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainVerticalRay_HeightfieldPerformRaycast);

// Slanted rays walk the cells under their ground track.
void BM_TerrainSlantedRay_PhysicsWorld(benchmark::State& state) {
    TerrainScene scene(0);
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Vector3 o = scene.origins[i++ & (kRays - 1)];
        const Ray ray({o.x, kTerrainCorner.y + 60, o.z}, {0.6f, -0.4f, 0.3f});
        benchmark::DoNotOptimize(
            scene.world->Raycast(ray, Mathf::kInfinity, Layers::kDefaultRaycastMask, &hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainSlantedRay_PhysicsWorld);

// A 16 × 16 patch written into the 1025 × 1025 map through SetHeights (checks, clamping, and everything the
// collider and the ray casts need), against a bare copy of the same rows.
struct PatchCase {
    std::shared_ptr<TerrainData> data = std::make_shared<TerrainData>(kResolution, kTerrainSize);
    std::vector<std::vector<float>> block = std::vector<std::vector<float>>(16, std::vector<float>(16, 0.3f));
    std::vector<int> corners;
    PatchCase() {
        std::mt19937 random(9);
        std::uniform_int_distribution<int> corner(0, kResolution - 16);
        for (int i = 0; i < 1024; ++i) corners.push_back(corner(random));
    }
};

void BM_PatchWrite16_SetHeights(benchmark::State& state) {
    PatchCase c;
    std::size_t i = 0;
    for (auto _ : state) {
        const int x = c.corners[i & 1023], z = c.corners[(i + 1) & 1023];
        ++i;
        benchmark::DoNotOptimize(c.data->SetHeights(x, z, c.block));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PatchWrite16_SetHeights);

void BM_PatchWrite16_RawCopy(benchmark::State& state) {
    PatchCase c;
    std::vector<float> map(static_cast<std::size_t>(kResolution) * kResolution);
    std::size_t i = 0;
    for (auto _ : state) {
        const int x = c.corners[i & 1023], z = c.corners[(i + 1) & 1023];
        ++i;
        for (int row = 0; row < 16; ++row)
            std::memcpy(&map[static_cast<std::size_t>(z + row) * kResolution + x], c.block[row].data(),
                        16 * sizeof(float));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PatchWrite16_RawCopy);

// Drives its body back and forth along x.
class Shuttle : public Component {
public:
    float speed = 8;
    float reach = 30;
    void Awake() override { body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        const float x = transform().position().x;
        if (x > reach) speed = -std::abs(speed);
        if (x < -reach) speed = std::abs(speed);
        body->SetVelocity({speed, 0, 0});
    }

private:
    Rigidbody* body = nullptr;
};

class EventCounter : public Component {
public:
    static inline long long events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// 1,000 bodies shuttling on their own lanes through 200 trigger boxes: one frame of one fixed step each.
void BM_FixedStep_1000Bodies200Triggers(benchmark::State& state) {
    Engine engine;
    PhysicsWorld::Of(engine);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> along(-30, 30), speed(4, 10);
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = engine.CreateObject("Body");
        o.transform().localPosition = {along(random), 0, 1.5f * static_cast<float>(i)};
        o.AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.4f; });
        o.AddComponent<Rigidbody>([](Rigidbody& r) { r.useGravity = false; });
        o.AddComponent<Shuttle>([&](Shuttle& s) { s.speed = speed(random); });
        o.AddComponent<EventCounter>();
    }
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = engine.CreateObject("Zone");
        o.transform().localPosition = {along(random), 0, 7.5f * static_cast<float>(i) + 3};
        o.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.size = {6, 2, 7.5f};
            b.isTrigger = true;
        });
        o.AddComponent<EventCounter>();
    }
    for (int i = 0; i < 50; ++i) engine.Step(Time::kFixedDeltaTime);
    EventCounter::events = 0;
    for (auto _ : state) engine.Step(Time::kFixedDeltaTime);
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(EventCounter::events) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FixedStep_1000Bodies200Triggers)->Unit(benchmark::kMicrosecond);

// A scene growing as the designer builds it: one new piece a frame (a collider on a child of its own object,
// under one root), a frame step, and a ray cast each frame with the automatic sync. Reports the whole run and
// its longest frame; both should grow with the frames, not with the frames squared.
void BM_AddCollidersOnePerFrame(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    double total = 0, longest = 0;
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsWorld& world = PhysicsWorld::Of(*engine);
        engine->layers.SetName(kPieceLayer, "Road");
        SceneObject& root = engine->CreateObject("Pieces");
        engine->Step(1.0 / 60);
        state.ResumeTiming();
        using SteadyClock = std::chrono::steady_clock;
        const auto started = SteadyClock::now();
        longest = 0;
        hits = 0;
        for (int i = 0; i < pieces; ++i) {
            const auto before = SteadyClock::now();
            const Vector3 at{static_cast<float>(i % 100) * 10, 0, static_cast<float>(i / 100) * 10};
            SceneObject& piece = engine->CreateObject("Piece", &root.transform());
            piece.transform().SetPosition(at);
            SceneObject& shape = engine->CreateObject("Piece Collider", &piece.transform());
            shape.layer = kPieceLayer;
            shape.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {4, 1, 4}; });
            engine->Step(1.0 / 60);
            hits += world.Raycast(Ray(at + Vector3{0, 50, 0}, {0, -1, 0}), 100, 1 << kPieceLayer) ? 1 : 0;
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(SteadyClock::now() - before).count());
        }
        total = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    if (hits != pieces) {
        std::fprintf(stderr, "growing scene: %d of %d rays hit their piece\n", hits, pieces);
        std::exit(1);
    }
    state.counters["total_ms"] = total;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_AddCollidersOnePerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

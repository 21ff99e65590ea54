// The city designer's growing work: a grid city over a terrain of 100 x 100 (81 nodes), 320 x 320 (961 nodes)
// and 1000 x 1000 (9,801 nodes), frame by frame, and a terrain-following path between two nodes 500 apart.
// A placing or connecting frame should cost the same at every size; the closing frame grows with the city.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "designer/ZoZiDesigner.h"
#include "platform/core/Log.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"

namespace rc {
namespace {

// Raw pointers here refer to components created inside the engine, so they are usable only while
// it lives. The engine sits on the heap, so returning or moving a Scene leaves them valid.
struct Scene {
    std::unique_ptr<Engine> engine;
    ZoZiDesigner* designer = nullptr;
    Graph* graph = nullptr;
};

// A hilly terrain of `size` x `size` with a road graph and the designer; Start has run.
Scene MakeScene(float size, int resolution) {
    Scene s;
    s.engine = std::make_unique<Engine>();
    Engine& e = *s.engine;
    {
        Engine::BuildScope scope(e);
        int layer = 8;
        // Layers are numbered in list order from 8: Terrain 8, Cell 9, Road 10, Node 11. The names
        // must be set before NameToLayer looks one up below.
        for (const char* name : {"Terrain", "Cell", "Road", "Node"}) e.layers.SetName(layer++, name);
        SceneObject& ground = e.CreateObject("Terrain");
        ground.layer = e.layers.NameToLayer("Terrain");
        auto data = std::make_shared<TerrainData>(resolution, Vector3{size, 40, size});
        std::vector<std::vector<float>> heights(static_cast<size_t>(resolution),
                                                std::vector<float>(static_cast<size_t>(resolution)));
        // Rows are z and columns x. Values stay within 0.2 to 0.6, and the waves run per sample,
        // not per unit of ground: one sine period along x is about 126 samples, roughly 98 units
        // at size 100 with 129 samples but 245 at size 1000 with 513.
        for (int z = 0; z < resolution; ++z)
            for (int x = 0; x < resolution; ++x)
                heights[static_cast<size_t>(z)][static_cast<size_t>(x)] =
                    0.4f +
                    0.2f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.04f);
        data->SetHeights(0, 0, heights);
        Terrain& terrain = ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
        ground.AddComponent<TerrainCollider>();
        s.graph = &e.CreateObject("Graph").AddComponent<Graph>();
        SceneObject& view = e.CreateObject("Design Camera");
        view.tag = "MainCamera";
        view.transform().localPosition = {size / 2, 2 * size, size / 2};
        view.transform().SetEulerAngles({90, 0, 0});
        view.AddComponent<Camera>();
        s.designer = &view.AddComponent<ZoZiDesigner>([&](ZoZiDesigner& d) { d.terr = &terrain; });
    }
    // One frame is stepped here so that the Start calls are not charged to the measurements.
    e.Step(1.0 / 60);
    return s;
}

// Runs Grid City to its end and reports the frames it took, the longest frame and the closing frame.
void GridCity(benchmark::State& state, float size, int resolution) {
    LogCapture quiet;  // the run's log lines stay out of the figures
    double longest = 0, closing = 0, total = 0, building = 0;
    long frames = 0;
    size_t nodes = 0, roads = 0, cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene s = MakeScene(size, resolution);
        state.ResumeTiming();
        using SteadyClock = std::chrono::steady_clock;
        const auto started = SteadyClock::now();
        s.designer->StartRoutine("CreateGridCity", s.designer->CreateGridCity());
        longest = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
        frames = 0;
        building = 0;
        while (s.designer->RunningRoutines("CreateGridCity") > 0) {
            const auto before = SteadyClock::now();
            s.engine->Step(1.0 / 60);
            const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - before).count();
            longest = std::max(longest, ms);
            building += ms;
            closing = ms;  // the last frame is the closing step
            ++frames;
        }
        total = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
        nodes = s.graph->masterNodes().size();
        roads = s.graph->roads().size();
        cells = s.graph->cells().size();
        state.PauseTiming();
        s.engine.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["longest_frame_ms"] = longest;
    state.counters["closing_frame_ms"] = closing;
    // The placing and connecting frames: all but the closing one.
    state.counters["mean_frame_ms"] = frames > 1 ? (building - closing) / static_cast<double>(frames - 1) : 0;
    state.counters["total_ms"] = total;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["roads"] = static_cast<double>(roads);
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_GridCity100(benchmark::State& state) {
    GridCity(state, 100, 129);
}
BENCHMARK(BM_GridCity100)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridCity320(benchmark::State& state) {
    GridCity(state, 320, 257);
}
BENCHMARK(BM_GridCity320)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GridCity1000(benchmark::State& state) {
    GridCity(state, 1000, 513);
}
BENCHMARK(BM_GridCity1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlotPath500(benchmark::State& state) {
    // Declared before the scene, so it outlives it and also covers its building and teardown.
    LogCapture quiet;
    // Built once outside the loop, so every iteration plots between the same two nodes on the same
    // ground.
    Scene s = MakeScene(1000, 513);
    GraphNode* a = s.graph->NewNode({250, 0, 500}, 50);
    GraphNode* b = s.graph->NewNode({750, 0, 500}, 50);
    size_t points = 0;
    for (auto _ : state) {
        const std::vector<Vector3> path = s.designer->PlotPath(*a, *b, "bench");
        points = path.size();
        benchmark::DoNotOptimize(path.data());
        // The library picks the iteration count here, so captured lines are dropped each time to
        // keep them from piling up.
        quiet.Clear();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PlotPath500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

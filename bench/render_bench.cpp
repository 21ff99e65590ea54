// Frame time of scenes drawn by the OpenGL renderer offscreen (EGL; llvmpipe on machines without a GPU) at
// 1280 x 800, and how it splits: the game's own frame (the same scene headless), scene traversal, draw calls
// and the read-back of the image. See docs/performance.md ("Renderer").
//
// A game scene is measured by name: add one BENCHMARK_CAPTURE(BM_Scene, name, "name") line below. "mission"
// and "designer" are measured in play: the mission's run under way, the designer after Grid City.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "GridCityRun.h"
#include "app/Runtime.h"
#include "platform/desktop/EglContext.h"
#include "platform/physics/Primitive.h"
#include "platform/physics/Terrain.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "scenes/AutoplayDriver.h"
#include "scenes/GameScenes.h"

namespace rc {
namespace {

constexpr double kStep = 1.0 / 60.0;

EglContext* Context(std::string& error) {
    static std::string startError;
    static const std::unique_ptr<EglContext> context = EglContext::Create(startError);
    error = startError;
    return context.get();
}

// A scene of the size of a mission or a designer city, built here so that the renderer's figure does not wait
// for those scenes: a 257 x 257 terrain, `boxes` buildings in rows (eight materials), a sun, four point
// lights, fog, and a HUD of ten labels.
void BuildCity(Engine& engine, int boxes) {
    SceneObject& ground = engine.CreateObject("Ground");
    ground.transform().localPosition = {-200, -1, -200};
    ground.AddComponent<Terrain>([](Terrain& t) {
        t.terrainData = std::make_shared<TerrainData>(257, Vector3{400, 4, 400});
    });
    std::shared_ptr<Material> materials[8];
    for (int i = 0; i < 8; ++i) {
        materials[i] = std::make_shared<Material>("Standard");
        materials[i]->SetColor(Color(0.3f + 0.08f * i, 0.5f, 0.9f - 0.08f * i, 1));
    }
    for (int i = 0; i < boxes; ++i) {
        SceneObject& b =
            Primitive::Create(engine, i % 5 ? PrimitiveType::Cube : PrimitiveType::Sphere, "Building");
        b.transform().localPosition = {static_cast<float>(i % 40) * 6 - 120, 2,
                                       static_cast<float>(i / 40) * 6 + 10};
        b.transform().localScale = {4, 4 + static_cast<float>(i % 7), 4};
        b.GetComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 8]);
    }
    SceneObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>().type = LightType::Directional;
    for (int i = 0; i < 4; ++i) {
        SceneObject& lamp = engine.CreateObject("Lamp");
        lamp.transform().localPosition = {static_cast<float>(i) * 30 - 45, 4, 30};
        lamp.AddComponent<Light>([](Light& l) { l.range = 25; });
    }
    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().localPosition = {0, 25, -40};
    camera.transform().SetEulerAngles({25, 0, 0});
    camera.AddComponent<Camera>();
    RenderSettings& settings = RenderSystem::Of(engine).settings;
    settings.fog = true;
    settings.fogDensity = 0.004f;
    for (int i = 0; i < 10; ++i) {
        SceneObject& label = engine.CreateObject("Label");
        label.AddComponent<ScreenRect>([&](ScreenRect& r) {
            r.anchor = {0, 1};
            r.pivot = {0, 1};
            r.position = {20, -20.0f - 30 * i};
            r.size = {300, 28};
        });
        label.AddComponent<TextLabel>(
            [&](TextLabel& t) { t.text = "Distance " + std::to_string(i * 1234) + " m"; });
    }
}

// One frame step, the interface over it and the picture fetched into the screen's pixels, as
// `run --render-every 1` draws each frame (less the PNG encoding, measured in png_bench).
void Frame(Engine& engine, GlRenderBackend* backend) {
    engine.Step(kStep);
    if (!backend) return;
    backend->DrawOverlay();
    benchmark::DoNotOptimize(RenderSystem::Of(engine).screenTexture().bytes().data());
}

void Frames(benchmark::State& state, Engine& engine, GlRenderBackend* backend) {
    for (int i = 0; i < 5; ++i) Frame(engine, backend);  // uploads, Starts, caches
    if (backend) {
        backend->measure = state.range(0) != 0;
        backend->ResetStats();
    }
    for (auto _ : state) Frame(engine, backend);
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    if (backend && backend->measure) {
        const GlRenderBackend::Stats& s = backend->stats;
        state.counters["traverse_ms"] = s.traverseSeconds * 1000 / frames;
        state.counters["draw_ms"] = s.drawSeconds * 1000 / frames;
        state.counters["readback_ms"] = s.readbackSeconds * 1000 / frames;
        state.counters["draw_calls"] = static_cast<double>(s.drawCalls) / frames;
    }
}

// range(0): 1 = the renderer with timings (finishing the GL at each step), 0 = the renderer as it runs,
// -1 = headless (the game's own frame cost).
void Measure(benchmark::State& state, const std::function<void(Engine&)>& build) {
    RegisterGameComponentTypes();
    Engine::Options options;
    options.scenes = &GameScenes();
    options.screenWidth = 1280;
    options.screenHeight = 800;
    std::string error;
    EglContext* context = state.range(0) >= 0 ? Context(error) : nullptr;
    if (state.range(0) >= 0 && !context) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    Engine engine(options);
    GlRenderBackend* backend = context ? GlRenderBackend::Install(engine, error) : nullptr;
    if (context && !backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    build(engine);
    Frames(state, engine, backend);
}

void BM_Scene(benchmark::State& state, const char* scene) {
    Measure(state, [scene](Engine& engine) { engine.LoadSceneNow(scene); });
}

void Steps(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kStep);
}

// "mission" with the run under way: the carousel's load button pressed as a player would (RLGame.Open
// switches the world, the chase camera and the HUD on and starts time), then 3 s of the run.
void BM_MissionRun(benchmark::State& state) {
    Measure(state, [&](Engine& engine) {
        engine.LoadSceneNow("mission");
        Steps(engine, 10);
        if (!AutoplayDriver::Click(engine, "LoadButton"))
            return state.SkipWithError("no LoadButton to press");
        Steps(engine, 180);
    });
}

// "designer" once Grid City has finished: its button clicked through the interface, as the designer's
// autoplay does, and the frames stepped until the progress label has come and gone.
void BM_DesignerGridCity(benchmark::State& state) {
    Measure(state, [&](Engine& engine) {
        if (const char* why = bench::RunGridCity(engine, kStep)) state.SkipWithError(why);
    });
}

void BM_City(benchmark::State& state) {
    Measure(state, [&](Engine& engine) { BuildCity(engine, static_cast<int>(state.range(1))); });
}

// llvmpipe rasterises on threads of its own: frame rates are per second of real time.
BENCHMARK_CAPTURE(BM_Scene, sample, "sample")
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionRun)->Arg(-1)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerGridCity)->Arg(-1)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City)->ArgsProduct({{-1, 0, 1}, {400, 1600}})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

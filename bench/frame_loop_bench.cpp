// Cost of dispatching Update to N live components. The dispatch cost per component is
// (frame time with N - frame time with none) / N; see docs/performance.md.
#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"

namespace rc {
namespace {

// Several classes, as a real scene has, so that dispatch is not a single-type best case.
struct EmptyA : Component {
    void Update() override {}
};
struct EmptyB : Component {
    void Update() override {}
};
struct EmptyC : Component {
    void Update() override {}
};
struct EmptyD : Component {
    void Update() override {}
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine::Options options;
    Engine engine(options);
    // Components are spread over objects of ten each and the classes are interleaved at creation.
    SceneObject* holder = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 0) holder = &engine.CreateObject("holder");
        switch (i % 4) {
            case 0:
                holder->AddComponent<EmptyA>();
                break;
            case 1:
                holder->AddComponent<EmptyB>();
                break;
            case 2:
                holder->AddComponent<EmptyC>();
                break;
            default:
                holder->AddComponent<EmptyD>();
                break;
        }
    }
    engine.Step(1.0 / 60.0);  // runs the Starts
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["components"] = n;
    state.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

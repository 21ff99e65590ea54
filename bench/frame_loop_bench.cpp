// Cost of dispatching Update to N live components, beside a plain loop of virtual calls over the same
// components. The engine's cost per component is (frame time with N - frame time with none) / N; the
// baseline's is its loop time / N. See docs/performance.md.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/Engine.h"

namespace rc {
namespace {

// Several classes, as a real scene has, so that dispatch is not a single-type best case. The hooks are kept
// out of line, as a game class's are (they live in its .cpp file), so both loops make one call per component
// and the figures compare the dispatch, not what a compiler can inline.
template <int K>
struct Empty : Component {
    [[gnu::noipa]] void Update() override {}
};
// An Update that reads and writes its component's fields, so each call touches the component's memory.
template <int K>
struct Mover : Component {
    float position = 0;
    float velocity = 1;
    [[gnu::noipa]] void Update() override { position += velocity * (1.0f / 60.0f); }
};

template <template <int> class C>
struct Scene {
    explicit Scene(int n) : engine(Engine::Options{}) {
        // Components are spread over objects of ten each and the classes are interleaved at creation.
        SceneObject* holder = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 10 == 0) holder = &engine.CreateObject("holder");
            switch (i % 4) {
                case 0:
                    components.push_back(&holder->AddComponent<C<0>>());
                    break;
                case 1:
                    components.push_back(&holder->AddComponent<C<1>>());
                    break;
                case 2:
                    components.push_back(&holder->AddComponent<C<2>>());
                    break;
                default:
                    components.push_back(&holder->AddComponent<C<3>>());
                    break;
            }
        }
        engine.Step(1.0 / 60.0);  // runs the Starts
    }
    Engine engine;
    std::vector<Component*> components;  // creation order
};

void Report(benchmark::State& state, int n) {
    state.counters["components"] = n;
    state.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One engine frame: its fixed cost plus the Update pass over the per-class lists.
template <template <int> class C>
void BM_Frame(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Scene<C> scene(n);
    for (auto _ : state) scene.engine.Step(1.0 / 60.0);
    Report(state, n);
}

// The baseline: each component's virtual Update in creation order, as a plain list of heap objects would.
template <template <int> class C>
void BM_VirtualLoop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Scene<C> scene(n);
    for (auto _ : state) {
        for (Component* c : scene.components) c->Update();
        benchmark::ClobberMemory();
    }
    Report(state, n);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Frame<Empty>)->Arg(0)->Apply(Sizes);
BENCHMARK(BM_VirtualLoop<Empty>)->Apply(Sizes);
BENCHMARK(BM_Frame<Mover>)->Apply(Sizes);
BENCHMARK(BM_VirtualLoop<Mover>)->Apply(Sizes);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();

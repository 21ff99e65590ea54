// What a saved value costs the frame it changes in: one committed SetInt, and one GetInt from the loaded
// store. The store lives in a fresh folder under the system's temporary directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one benchmark, removed when it ends.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("rc_prefs_bench_" + name + "_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    fs::path File() const { return path_ / "prefs.sqlite"; }

private:
    fs::path path_;
};

// A store of a realistic size: a few dozen keys of both types besides the one measured.
void Fill(rc::PreferenceStore& store) {
    for (int i = 0; i < 40; ++i) {
        store.SetInt("level" + std::to_string(i) + ".stars", i % 4);
        store.SetString("level" + std::to_string(i) + ".name", "Level " + std::to_string(i));
    }
}

void BM_SetInt(benchmark::State& state) {
    const BenchFolder folder("set_int");
    rc::PreferenceStore store(folder.File());
    Fill(store);
    int32_t value = 0;
    for (auto _ : state) store.SetInt("score", ++value);  // a new value each time, so each one is written
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the wait for the disk is the cost

void BM_GetInt(benchmark::State& state) {
    const BenchFolder folder("get_int");
    rc::PreferenceStore store(folder.File());
    Fill(store);
    store.SetInt("score", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("score"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();

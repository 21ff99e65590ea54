// EarClipper::Triangulate on outlines of 100 to 100,000 points in four shapes, next to the direct form of
// the procedure (up to 10,000 points; beyond that it takes too long), which must give the same indices.
//
// With RC_OUTLINE_DIR set, every outline is also written there as SHAPE_N.txt, one "x z" point a line, for
// bench/earcut/run.js to time the same outlines with earcut.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/platform/geometry/DirectTriangulate.h"
#include "platform/geometry/EarClipper.h"
#include "platform/geometry/Vector2z.h"

namespace {

using rc::Vector2z;

constexpr double kTwoPi = 6.283185307179586;

// A circle of radius 100: every corner convex.
std::vector<Vector2z> Circle(int n) {
    std::vector<Vector2z> points;
    for (int i = 0; i < n; ++i) {
        const double t = kTwoPi * i / n;
        points.emplace_back(static_cast<float>(100 * std::cos(t)), static_cast<float>(100 * std::sin(t)));
    }
    return points;
}

// A comb of n / 4 teeth, 1 wide and 9 tall with gaps of 1, on a base 1 high: half the corners reflex.
std::vector<Vector2z> Comb(int n) {
    const int teeth = n / 4;
    const float right = 2.0f * teeth - 1;
    std::vector<Vector2z> points{{0, 0}};
    // Points that do not make up a whole tooth go evenly along the base.
    for (int i = 1; i <= n - 4 * teeth; ++i) points.emplace_back(right * i / (n - 4 * teeth + 1), 0.0f);
    points.emplace_back(right, 0.0f);
    for (int j = teeth - 1; j >= 0; --j) {
        const float x = 2.0f * j;
        points.emplace_back(x + 1, 10.0f);
        points.emplace_back(x, 10.0f);
        if (j > 0) {
            points.emplace_back(x, 1.0f);
            points.emplace_back(x - 1, 1.0f);
        }
    }
    return points;
}

// A ring whose radius swings by 30 % around 100 in twelve waves: long concave stretches.
std::vector<Vector2z> Wavy(int n) {
    constexpr int waves = 12;
    std::vector<Vector2z> points;
    for (int i = 0; i < n; ++i) {
        const double t = kTwoPi * i / n;
        const double r = 100 * (1 + 0.3 * std::sin(waves * t));
        points.emplace_back(static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)));
    }
    return points;
}

// A star whose corners lie at even angles and random radii between 50 and 100 (fixed seed).
std::vector<Vector2z> Star(int n) {
    uint64_t state = 0x9E3779B97F4A7C15u;
    std::vector<Vector2z> points;
    for (int i = 0; i < n; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double u = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
        const double t = kTwoPi * i / n;
        const double r = 50 + 50 * u;
        points.emplace_back(static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)));
    }
    return points;
}

using Shape = std::vector<Vector2z> (*)(int);
const Shape kShapes[] = {Circle, Comb, Wavy, Star};
const char* const kShapeNames[] = {"circle", "comb", "wavy", "star"};

std::vector<Vector2z> Outline(const benchmark::State& state) {
    return kShapes[state.range(0)](static_cast<int>(state.range(1)));
}

void Label(benchmark::State& state) {
    state.SetLabel(kShapeNames[state.range(0)]);
    state.SetComplexityN(state.range(1));
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(state.range(1)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Triangulate(benchmark::State& state) {
    const std::vector<Vector2z> points = Outline(state);
    for (auto _ : state) benchmark::DoNotOptimize(rc::EarClipper::Triangulate(points));
    Label(state);
}

void BM_Direct(benchmark::State& state) {
    const std::vector<Vector2z> points = Outline(state);
    std::vector<int32_t> direct;
    for (auto _ : state) {
        direct = rc::testing::DirectTriangulate(points);
        benchmark::DoNotOptimize(direct);
    }
    if (rc::EarClipper::Triangulate(points) != direct)
        state.SkipWithError("indices differ from the direct form");
    Label(state);
}

void Sizes(benchmark::internal::Benchmark* b, int largest) {
    for (int shape = 0; shape < 4; ++shape)
        for (const int n : {100, 1000, 2000, 10000, 100000})
            if (n <= largest) b->Args({shape, n});
    b->ArgNames({"shape", "n"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Triangulate)->Apply([](auto* b) { Sizes(b, 100000); });
BENCHMARK(BM_Direct)->Apply([](auto* b) { Sizes(b, 10000); });

// Writes the outlines for the earcut comparison before any benchmark runs.
const bool kOutlinesWritten = [] {
    const char* dir = std::getenv("RC_OUTLINE_DIR");
    if (!dir || !*dir) return false;
    std::filesystem::create_directories(dir);
    for (int shape = 0; shape < 4; ++shape) {
        for (const int n : {100, 1000, 2000, 10000, 100000}) {
            std::ofstream out(std::filesystem::path(dir) /
                              (std::string(kShapeNames[shape]) + "_" + std::to_string(n) + ".txt"));
            char line[64];
            for (const Vector2z& p : kShapes[shape](n)) {
                std::snprintf(line, sizeof line, "%.9g %.9g\n", p.x, p.z);
                out << line;
            }
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

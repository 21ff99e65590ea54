#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

// A rendered run that never reads its pictures back must not keep more memory the longer it runs: the GL
// queues frames faster than a software rasteriser draws them, and every queued frame holds its geometry and
// uploads until drawn. The sample scene (terrain, truck, cube, clock) is cheap to draw and, unbounded, grows
// by more than half a megabyte a frame on llvmpipe.

namespace rc {
namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;

Result RenderedRun(int frames) {
    const auto dir = rc::testing::ScratchDir() / ("rocketcity-render-memory-" + std::to_string(frames));
    return RunRocketcity({"run", "sample", "--render", "--seed", "1", "--frames", std::to_string(frames),
                          "--data-dir", dir.string(), "--quiet"});
}

TEST(RenderMemoryTest, PeakMemoryOfARenderedRunDoesNotGrowWithItsLength) {
    // Memory freed under the address sanitizer waits in its quarantine (up to 256 MiB), which would grow with
    // any run's length: keep it out of the child's figure.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string saved = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
    constexpr int kShort = 40, kLong = 4 * kShort;
    const Result shortRun = RenderedRun(kShort);
    const Result longRun = RenderedRun(kLong);
    if (asan)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(shortRun.code, 0) << shortRun.err;
    ASSERT_EQ(longRun.code, 0) << longRun.err;
    // Unbounded, the longer run peaks 80 to 100 MiB higher; bounded, both peak at start-up and a few frames,
    // the same within the allocators' noise.
    constexpr long kToleranceKiB = 24 * 1024;
    EXPECT_LE(longRun.peakKiB - shortRun.peakKiB, kToleranceKiB)
        << "peak resident memory " << shortRun.peakKiB / 1024 << " MiB after " << kShort << " frames, "
        << longRun.peakKiB / 1024 << " MiB after " << kLong;
}

}  // namespace
}  // namespace rc

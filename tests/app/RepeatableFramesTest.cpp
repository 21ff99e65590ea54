#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/services/FileIO.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

// The same run draws the same pixels: a short run of every scene, drawn twice with the same seed, clock and
// input, writes byte-identical frames. What a frame shows may depend on the seed and the input only, not on
// where the heap put things, on threads or on the time.

namespace rc {
namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;
namespace fs = std::filesystem;

constexpr int kFrames = 300;

// The frames drawn every `every` frames, then the pictures the run wrote into its data folder (the
// screenshots scene's), in name order.
std::vector<std::vector<uint8_t>> DrawnFrames(const std::string& scene, int every, const fs::path& dir) {
    fs::remove_all(dir);
    const Result r = RunRocketcity(
        {"run", scene, "--autoplay", "--seed", "1", "--clock", "2026-12-23T10:00:00Z", "--frames",
         std::to_string(kFrames), "--render-every", std::to_string(every), "--frames-dir",
         (dir / "frames").string(), "--data-dir", (dir / "data").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << scene << ": " << r.err << r.out;
    std::vector<std::vector<uint8_t>> frames;
    for (int f = every; f <= kFrames; f += every) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", f);
        auto bytes = FileIO::ReadAllBytes(dir / "frames" / name);
        if (!bytes) break;  // a scene whose run ends sooner
        frames.push_back(std::move(*bytes));
    }
    std::vector<fs::path> written;
    std::error_code none;
    for (const auto& e : fs::recursive_directory_iterator(dir / "data", none))  // a run may write nothing
        if (e.path().extension() == ".png") written.push_back(e.path());
    std::sort(written.begin(), written.end());
    for (const fs::path& file : written)
        if (auto bytes = FileIO::ReadAllBytes(file)) frames.push_back(std::move(*bytes));
    return frames;
}

TEST(RepeatableFrames, EverySceneDrawsTheSameFramesTwice) {
    const fs::path root = rc::testing::ScratchDir() / "rocketcity-repeatable";
    const struct {
        const char* scene;
        int every;
    } runs[] = {{"boot", 100},       {"menu", 100}, {"mission", 100},  {"mission-distance", 100},
                {"mission-2d", 100}, {"shop", 100}, {"designer", 100}, {"demo", 100},
                {"screenshots", 3},  // its batch is done in 6 frames
                {"sample", 100}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.scene);
        const auto first = DrawnFrames(run.scene, run.every, root / "first");
        const auto second = DrawnFrames(run.scene, run.every, root / "second");
        ASSERT_FALSE(first.empty()) << "no frame drawn";
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_TRUE(first[i] == second[i]) << "picture " << i + 1 << " differs between the runs";
    }
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace rc

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/ImageConversion.h"
#include "platform/scene/PictureComparison.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

// Moments of the game drawn by the real renderer and held against stored pictures, so that a renderer fault
// that blanks, shifts or garbles a scene, or loses its interface, fails here. The pictures are compared at
// 320x200 with a tolerance (PictureComparison), since art and lighting keep changing in small ways.
//
// The stored pictures are refreshed by `scripts/render-gallery --update-references`, which runs these tests
// with RC_UPDATE_REFERENCES=1: each moment then writes its picture instead of comparing.

namespace rc {
namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;
namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 200;
const PictureComparison::Tolerance kTolerance{};

// A moment is a frame of a scene's autoplay run, with the fixed seed and clock. The frames were picked from
// the transcripts (the run's logic does not depend on drawing): the mission's truck setting off (54 frames
// after "drive to Checkpoint2"), and the shop with the hourly gift's dialog open (40 frames after "claiming
// HourlyGift"). Neither shows the designer, whose coplanar faces do not yet draw the same way every run.
struct Moment {
    const char* name;
    const char* scene;
    int frame;
    const char* gl;  // ROCKETCITY_GL for the run: the ES context draws through the browser's shaders
};

const Moment kMoments[] = {
    {"mission-sets-off", "mission", 200, ""},
    {"mission-sets-off", "mission", 200, "es"},
    {"shop-dialog", "shop", 773, ""},
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.scene << " at frame " << m.frame << (*m.gl ? " on OpenGL ES" : "");
}

fs::path ReferencePath(const std::string& name) {
    return fs::path(RC_REFERENCE_DIR) / (name + ".png");
}

std::shared_ptr<Texture2D> ReadPng(const fs::path& path, std::string& error) {
    const auto bytes = FileIO::ReadAllBytes(path);
    if (!bytes) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    return ImageConversion::DecodePNG(*bytes, error);
}

class ReferencePictureTest : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        dir = rc::testing::ScratchDir() / "rocketcity-references" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_P(ReferencePictureTest, TheMomentLooksAsItsStoredPicture) {
    const Moment& m = GetParam();
    const char* update = std::getenv("RC_UPDATE_REFERENCES");
    const bool updating = update && std::string(update) == "1";
    if (updating && *m.gl) GTEST_SKIP() << "the stored picture comes from the default context";
    const std::string frame = std::to_string(m.frame);
    if (*m.gl) setenv("ROCKETCITY_GL", m.gl, 1);
    const Result r =
        RunRocketcity({"run", m.scene, "--autoplay", "--seed", "1", "--clock", "2026-12-23T10:00:00Z",
                       "--frames", frame, "--render-every", frame, "--frames-dir", (dir / "frames").string(),
                       "--data-dir", (dir / "data").string(), "--quiet"});
    unsetenv("ROCKETCITY_GL");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    char file[32];
    std::snprintf(file, sizeof file, "frame-%06d.png", m.frame);
    std::string error;
    const auto full = ReadPng(dir / "frames" / file, error);
    ASSERT_TRUE(full) << error;
    const auto actual = PictureComparison::Resize(*full, kWidth, kHeight);

    if (updating) {
        ASSERT_TRUE(FileIO::CreateDirectory(ReferencePath(m.name).parent_path()));
        ASSERT_TRUE(FileIO::WriteAllBytes(ReferencePath(m.name), ImageConversion::EncodeToPNG(*actual)));
        std::printf("wrote %s\n", ReferencePath(m.name).c_str());
        return;
    }
    const auto expected = ReadPng(ReferencePath(m.name), error);
    ASSERT_TRUE(expected) << error << " (scripts/render-gallery --update-references writes it)";
    const auto result = PictureComparison::Compare(*actual, *expected, kTolerance);
    if (!result.matches) {
        const fs::path kept = dir / (std::string(m.name) + "-actual.png");
        FileIO::WriteAllBytes(kept, ImageConversion::EncodeToPNG(*actual));
        ADD_FAILURE() << m.name << ": " << result.differingFraction * 100
                      << "% of the pixels differ (at most " << kTolerance.differingFraction * 100
                      << "% may), mean difference " << result.meanDifference << "; the picture drawn is "
                      << kept << ", the stored one " << ReferencePath(m.name)
                      << " (scripts/render-gallery --update-references refreshes it after a change meant "
                         "to show)";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ReferencePictureTest, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             std::string name = std::string(info.param.name) + (*info.param.gl ? "_es" : "");
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The tolerance is tried on the stored pictures themselves: the faults a renderer makes must fail, small
// differences of rounding must pass.
struct Spoiling {
    const char* what;
    bool matches;
    std::function<void(Texture2D&)> spoil;
};

void ForEachPixel(Texture2D& t, const std::function<void(int x, int y, uint8_t* rgb)>& f) {
    auto px = t.rawData();
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) f(x, y, &px[(static_cast<std::size_t>(y) * t.width() + x) * 3]);
}

// The picture moved by (dx, dy) pixels, the uncovered edge repeating its neighbour.
void Shift(Texture2D& t, int dx, int dy) {
    const std::vector<uint8_t> before(t.rawData().begin(), t.rawData().end());
    ForEachPixel(t, [&](int x, int y, uint8_t* rgb) {
        const int sx = std::clamp(x - dx, 0, t.width() - 1), sy = std::clamp(y - dy, 0, t.height() - 1);
        std::copy_n(&before[(static_cast<std::size_t>(sy) * t.width() + sx) * 3], 3, rgb);
    });
}

void Noise(Texture2D& t, int amplitude, double share) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> offset(-amplitude, amplitude);
    std::uniform_real_distribution<double> pick(0, 1);
    ForEachPixel(t, [&](int, int, uint8_t* rgb) {
        if (pick(random) >= share) return;
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<uint8_t>(std::clamp(rgb[c] + offset(random), 0, 255));
    });
}

const Spoiling kSpoilings[] = {
    {"unchanged", true, [](Texture2D&) {}},
    {"rounded differently: every channel off by up to 6", true, [](Texture2D& t) { Noise(t, 6, 1.0); }},
    {"a few stray pixels (0.2%)", true, [](Texture2D& t) { Noise(t, 255, 0.002); }},
    {"blank: the clear colour of its top-left pixel", false,
     [](Texture2D& t) {
         const auto px = t.rawData();
         const uint8_t first[3] = {px[(t.height() - 1) * t.width() * 3],
                                   px[(t.height() - 1) * t.width() * 3 + 1],
                                   px[(t.height() - 1) * t.width() * 3 + 2]};
         ForEachPixel(t, [&](int, int, uint8_t* rgb) { std::copy_n(first, 3, rgb); });
     }},
    {"black", false,
     [](Texture2D& t) { ForEachPixel(t, [](int, int, uint8_t* rgb) { std::fill_n(rgb, 3, 0); }); }},
    {"shifted 2 pixels right", false, [](Texture2D& t) { Shift(t, 2, 0); }},
    {"shifted 2 pixels down", false, [](Texture2D& t) { Shift(t, 0, -2); }},
    {"garbled: strong noise over every pixel", false, [](Texture2D& t) { Noise(t, 80, 1.0); }},
    {"the interface missing: the lower third's controls painted over by the colour above them", false,
     [](Texture2D& t) {
         const int top = t.height() / 3;  // rows count from the bottom
         ForEachPixel(t, [&](int x, int y, uint8_t* rgb) {
             if (y >= top) return;
             const auto px = t.rawData();
             std::copy_n(&px[(static_cast<std::size_t>(top) * t.width() + x) * 3], 3, rgb);
         });
     }},
};

TEST(ReferencePictureToleranceTest, FaultsOfARendererFailAndRoundingPasses) {
    for (const char* name : {"mission-sets-off", "shop-dialog"}) {
        std::string error;
        const auto reference = ReadPng(ReferencePath(name), error);
        ASSERT_TRUE(reference) << error;
        ASSERT_EQ(reference->width(), kWidth);
        ASSERT_EQ(reference->height(), kHeight);
        for (const Spoiling& s : kSpoilings) {
            Texture2D copy(kWidth, kHeight, TextureFormat::RGB24);
            std::copy(reference->rawData().begin(), reference->rawData().end(), copy.rawData().begin());
            s.spoil(copy);
            const auto result = PictureComparison::Compare(copy, *reference, kTolerance);
            EXPECT_EQ(result.matches, s.matches)
                << name << ", " << s.what << ": " << result.differingFraction * 100 << "% differ, mean "
                << result.meanDifference;
        }
    }
}

}  // namespace
}  // namespace rc

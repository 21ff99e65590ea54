#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;
namespace fs = std::filesystem;

class FlowCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = rc::testing::ScratchDir() / "rocketcity-flow" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The text of the dump-ui taken at `frame`, up to the next log line or dump.
    static std::string DumpAt(const std::string& out, int frame) {
        const std::string head = "dump-ui at frame " + std::to_string(frame) + "\n";
        const auto at = out.find(head);
        if (at == std::string::npos) return {};
        const auto end = std::min(out.find("\n[", at), out.find("\ndump-ui", at + 1));
        return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    fs::path dir;
};

constexpr const char* kPanel = "LoadingScreen/LoadingPanel/LoadingLabel [TextLabel] \"Loading\" enabled";

TEST_F(FlowCommandTest, TheMenuGoesToAnotherSceneAndBackBehindTheLoadingPanel) {
    const std::string script = Write("menu.txt",
                                     "at 0.5\ndump-ui\nclick ScreenshotsButton\n"
                                     "at 0.7\ndump-ui\n"
                                     "at 1.5\ndump-ui\nclick BackButton\n"
                                     "at 1.7\ndump-ui\n"
                                     "at 2.5\ndump-ui\n");
    const Result r = RunRocketcity(
        {"run", "menu", "--seconds", "3", "--input", script, "--data-dir", (dir / "data").string()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::string menuBefore = DumpAt(r.out, 30), loadingThere = DumpAt(r.out, 42),
                      there = DumpAt(r.out, 90), loadingBack = DumpAt(r.out, 102), back = DumpAt(r.out, 150);
    EXPECT_NE(menuBefore.find("Menu/ScreenshotsButton [Button]"), std::string::npos) << r.out;
    EXPECT_EQ(menuBefore.find("LoadingPanel"), std::string::npos) << menuBefore;
    EXPECT_NE(loadingThere.find(kPanel), std::string::npos) << loadingThere;
    EXPECT_NE(there.find("BackButton [Button]"), std::string::npos) << there;
    EXPECT_EQ(there.find("LoadingPanel"), std::string::npos) << there;
    EXPECT_NE(loadingBack.find(kPanel), std::string::npos) << loadingBack;
    EXPECT_NE(back.find("Menu/ScreenshotsButton [Button]"), std::string::npos) << back;
    EXPECT_EQ(back.find("LoadingPanel"), std::string::npos) << back;
    const auto screenshots = r.out.find("info: Loaded scene screenshots");
    ASSERT_NE(screenshots, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("info: Loaded scene menu", screenshots), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
}

TEST_F(FlowCommandTest, BootGoesOnToTheMenuAndItsAutoplayGoesOutAndBack) {
    const Result r = RunRocketcity({"run", "boot", "--autoplay", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const auto menu = r.out.find("info: Loaded scene menu");
    ASSERT_NE(menu, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("info: Loaded scene boot"), menu);
    const auto enter = r.out.find("info: autoplay: clicking ScreenshotsButton in menu", menu);
    const auto leave = r.out.find("info: autoplay: clicking BackButton in screenshots", enter);
    const auto again = r.out.find("info: Loaded scene menu", leave);
    const auto web = r.out.find("info: Opening link https://", again);
    EXPECT_NE(enter, std::string::npos) << r.out;
    EXPECT_NE(leave, std::string::npos) << r.out;
    EXPECT_NE(again, std::string::npos) << r.out;
    EXPECT_NE(web, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("info: autoplay: went to screenshots and back"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("warning: autoplay: gave up"), std::string::npos) << r.out;
}

// Width, height, bit depth and colour type of a PNG file, read with libpng.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = -1;
    bool decoded = false;
};

PngHeader ReadPng(const fs::path& path) {
    PngHeader h;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        h.width = png_get_image_width(png, info);
        h.height = png_get_image_height(png, info);
        h.bitDepth = png_get_bit_depth(png, info);
        h.colorType = png_get_color_type(png, info);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < h.height; ++y) png_read_row(png, row.data(), nullptr);
        png_read_end(png, nullptr);
        h.decoded = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return h;
}

TEST_F(FlowCommandTest, TheScreenshotsSceneWritesOneRgbPngPerObject) {
    const fs::path data = dir / "data";
    const Result r = RunRocketcity({"run", "screenshots", "--seconds", "1", "--data-dir", data.string()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::vector<std::string> names = {"Truck_Red", "Truck_Blue", "Truck_Yellow", "Rocket", "Pickup"};
    for (const std::string& name : names) {
        const fs::path file = data / "screenshots" / ("screen_" + name + "_1280x800.png");
        EXPECT_NE(r.out.find("info: Took screenshot to: " + file.string() + "\n"), std::string::npos)
            << r.out;
        const PngHeader png = ReadPng(file);
        ASSERT_TRUE(png.decoded) << file;
        EXPECT_EQ(png.width, 1280u);
        EXPECT_EQ(png.height, 800u);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(data / "screenshots")) ++files;
    EXPECT_EQ(files, static_cast<int>(names.size()));

    // Played by its driver, the scene quits once the batch has ended.
    const Result played = RunRocketcity({"run", "screenshots", "--autoplay", "--data-dir", data.string()});
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_NE(played.out.find("info: autoplay: the batch ended after 5 of 5 objects\n"), std::string::npos)
        << played.out;
    EXPECT_EQ(played.out.find("Run ended after 1800 frames"), std::string::npos) << played.out;
}

}  // namespace

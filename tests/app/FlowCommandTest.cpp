/*
 * Runs the program's screenshots scene through RunRocketcity and judges it by its exit code, its
 * output and the PNG files it leaves. The runs write below a scratch directory of the test's own,
 * passed as --data-dir, and the tests then open the files by their expected names. ReadPng checks
 * the stored format, while DecodeFile and DifferingShare look at the pixels, to tell a drawn
 * object from bare background. The tests that need a certain EGL behaviour skip themselves where
 * the machine does not offer it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/ImageConversion.h"
#include "platform/scene/Texture2D.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;
namespace fs = std::filesystem;

// Gives each test an empty directory named after it, so files of one test cannot satisfy another.
class FlowCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = rc::testing::ScratchDir() / "rocketcity-flow" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what a run that broke off before TearDown may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Width, height, bit depth and colour type of a PNG file, read with libpng.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = -1;
    bool decoded = false;
};

// Reads every row as well as the header, so a file with damaged pixel data does not count as
// decoded. If a step fails, decoded stays false.
PngHeader ReadPng(const fs::path& path) {
    PngHeader h;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp with a non-zero value. The rest of
    // the block is then skipped and control goes on to the clean-up below.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        h.width = png_get_image_width(png, info);
        h.height = png_get_image_height(png, info);
        h.bitDepth = png_get_bit_depth(png, info);
        h.colorType = png_get_color_type(png, info);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        // All rows go into the same buffer, since only the success of the decoding matters here.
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
    const std::vector<std::string> names = {"Truck_Desert", "Truck_Forest", "Truck_Arctic", "Rocket",
                                            "Pickup"};
    for (const std::string& name : names) {
        const fs::path file = data / "screenshots" / ("screen_" + name + "_1280x800.png");
        // The log line must give the full path of the file, in the same form as the path built
        // here.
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
    // An exact count also catches files beyond the five expected names.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(data / "screenshots")) ++files;
    EXPECT_EQ(files, static_cast<int>(names.size()));

    // Played by its driver, the scene quits once the batch has ended.
    const Result played = RunRocketcity({"run", "screenshots", "--autoplay", "--data-dir", data.string()});
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_NE(played.out.find("info: autoplay: the batch ended after 5 of 5 objects\n"), std::string::npos)
        << played.out;
    // A run that was cut off at its frame count would print this line; its absence shows that the
    // scene ended the run itself.
    EXPECT_EQ(played.out.find("Run ended after 1800 frames"), std::string::npos) << played.out;
}

// The screenshots' objects in the order the scene photographs them.
const std::vector<std::string> kShowcase = {"Truck_Desert", "Truck_Forest", "Truck_Arctic", "Rocket",
                                            "Pickup"};

// Reports a failed decode but still returns null, so callers must check the result before using
// it. A file that cannot be opened gives no bytes and takes the same way.
std::shared_ptr<rc::Texture2D> DecodeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = rc::ImageConversion::DecodePNG(bytes, error);
    EXPECT_NE(image, nullptr) << file << ": " << error;
    return image;
}

// The share of points on a 4-pixel grid where two pictures of one size differ by more than 8 of 255 in a
// channel; with `b` null, where `a` differs so from its own bottom-left pixel.
double DifferingShare(const rc::Texture2D& a, const rc::Texture2D* b) {
    const auto bytes = [](rc::Color c) { return c.ToBytes(); };
    const auto reference = bytes(a.GetPixel(0, 0));
    int differ = 0, points = 0;
    // For a 1280x800 picture the grid has 320 × 200 = 64000 points, which the returned share
    // refers to.
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4, ++points) {
            const auto p = bytes(a.GetPixel(x, y));
            const auto q = b ? bytes(b->GetPixel(x, y)) : reference;
            // Only red, green and blue are compared. A difference of exactly 8 still counts as
            // equal; 9 does not.
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c])) > 8) {
                    ++differ;
                    // Leaving at the first differing channel counts each point once at most, so
                    // the share cannot exceed 1.
                    break;
                }
        }
    // A picture without pixels has no points and yields 0 instead of a division by zero.
    return points ? static_cast<double>(differ) / points : 0;
}

// With the OpenGL renderer (started for the batch by default, or for the whole run by --render) the files
// show the objects: no file is one flat colour and every two differ, the three liveries included. --headless
// keeps the background colour alone.
TEST_F(FlowCommandTest, TheScreenshotsShowEachObjectWithTheRendererAndOnlyTheBackgroundHeadless) {
    // The headless case comes first because a skip ends the whole test: without EGL it has still
    // been checked.
    const struct {
        std::vector<std::string> options;
        bool pictures;
    } cases[] = {{{"--headless"}, false}, {{}, true}, {{"--render"}, true}};
    for (const auto& c : cases) {
        // Each case writes to its own folder ("data--headless", "data", "data--render"), so
        // pictures from an earlier case cannot pass for those of a later one.
        const fs::path data = dir / ("data" + (c.options.empty() ? std::string() : c.options[0]));
        std::vector<std::string> args = {"run", "screenshots", "--autoplay", "--data-dir", data.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = RunRocketcity(args);
        // A missing EGL shows in one of two ways: as the scene's warning in the output or as a
        // message on the error stream. Both are looked for before the exit code is checked, so
        // such a machine skips the test instead of failing it.
        if (c.pictures &&
            (r.out.find("asked for the OpenGL renderer, which cannot start") != std::string::npos ||
             r.err.find("cannot start OpenGL through EGL") != std::string::npos))
            GTEST_SKIP() << "EGL cannot start here, so nothing draws the objects: " << r.out << r.err;
        ASSERT_EQ(r.code, 0) << r.err << r.out;
        EXPECT_EQ(r.out.find("warning:"), std::string::npos) << r.out;
        std::vector<std::shared_ptr<rc::Texture2D>> images;
        for (const std::string& name : kShowcase) {
            const fs::path file = data / "screenshots" / ("screen_" + name + "_1280x800.png");
            EXPECT_EQ(ReadPng(file).colorType, PNG_COLOR_TYPE_RGB) << file;
            const auto image = DecodeFile(file);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width(), 1280);
            EXPECT_EQ(image->height(), 800);
            EXPECT_EQ(image->format(), rc::TextureFormat::RGB24);
            // Without a second picture this measures how much differs from the corner pixel. Drawn
            // objects must exceed 0.2, more than 12800 of the 64000 points; a bare background must
            // give exactly 0.
            const double varied = DifferingShare(*image, nullptr);
            if (c.pictures)
                EXPECT_GT(varied, 0.2) << name << " is nearly one flat colour";
            else
                EXPECT_EQ(varied, 0) << name;
            images.push_back(image);
        }
        // Compares each pair once, ten for five pictures, and asks for more than 640 differing
        // points. Headless pictures are left out, as they hold only background.
        for (std::size_t i = 0; c.pictures && i < images.size(); ++i)
            for (std::size_t j = i + 1; j < images.size(); ++j)
                EXPECT_GT(DifferingShare(*images[i], images[j].get()), 0.01)
                    << kShowcase[i] << " and " << kShowcase[j] << " look the same";
    }
}

// Where EGL cannot start (here: no EGL driver to load), the batch still runs, headless, after one warning.
TEST_F(FlowCommandTest, WithoutEglTheScreenshotsAreTakenHeadlessAfterOneWarning) {
    const char* vendors = std::getenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string kept = vendors ? vendors : "";
    // SetUp has just emptied the directory, so this names a driver file that does not exist.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", (dir / "no-such-driver.json").c_str(), 1);
    const fs::path data = dir / "data";
    const Result r = RunRocketcity({"run", "screenshots", "--autoplay", "--data-dir", data.string()});
    // Restored before any check, since a failed assertion or a skip returns at once and would
    // leave later tests with the changed environment. A variable that was not set before is
    // removed, not set to an empty text.
    if (vendors)
        setenv("__EGL_VENDOR_LIBRARY_FILENAMES", kept.c_str(), 1);
    else
        unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    // If the renderer started all the same, the variable had no effect and the fallback cannot be
    // tested here.
    if (r.out.find("info: Drawing with the OpenGL renderer") != std::string::npos)
        GTEST_SKIP() << "this EGL does not take its drivers from __EGL_VENDOR_LIBRARY_FILENAMES";
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // The expected text stops at the colon; the reason that follows it is left open.
    const std::string warning =
        "warning: ScreenshotMaker on \"Screenshots\" asked for the OpenGL renderer, which cannot start "
        "(cannot "
        "start OpenGL through EGL: ";
    const auto at = r.out.find(warning);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the run goes on headless", at), std::string::npos) << r.out;
    // Searching from one character past the start of the warning finds only a second one, which
    // must not exist.
    EXPECT_EQ(r.out.find("warning:", at + 1), std::string::npos) << r.out;
    // The fallback has to be announced before the first picture is taken.
    EXPECT_LT(at, r.out.find("info: Took screenshot to: "));
    EXPECT_NE(r.out.find("info: autoplay: the batch ended after 5 of 5 objects\n"), std::string::npos)
        << r.out;
    for (const std::string& name : kShowcase) {
        const auto image = DecodeFile(data / "screenshots" / ("screen_" + name + "_1280x800.png"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(DifferingShare(*image, nullptr), 0) << name;
    }
}

}  // namespace

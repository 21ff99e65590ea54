#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/ImageConversion.h"
#include "platform/engine/Texture2D.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = rc::testing::ScratchDir() / "rocketcity-cli" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

TEST_F(CommandTest, TheSameSeedAndInputGiveTheSameTranscript) {
    const std::string script = Write("in.txt", "at 1\nkey down Space\nat 1.5\nkey up Space\ninspect Clock\n");
    auto once = [&](const char* data) {
        return RunRocketcity({"run", "sample", "--seconds", "3", "--seed", "7", "--input", script,
                              "--data-dir", (dir / data).string()});
    };
    const Result a = once("a"), b = once("b");
    EXPECT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("[t=0.00 f=0] info: Loaded scene sample"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("info: Spinner heading 91.5 degrees"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("    interval = 1\n"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("info: Tick 2"), std::string::npos);
}

TEST_F(CommandTest, AutoplayRunsTheSampleAndPrefsPersist) {
    const std::string data = (dir / "data").string();
    const Result first = RunRocketcity({"run", "sample", "--autoplay", "--data-dir", data, "--dump-prefs"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("sample_runs = 1\n"), std::string::npos) << first.out;
    // The driver quits after five seconds; quitting runs OnApplicationQuit.
    EXPECT_NE(first.out.find("info: Run ended after 301 frames\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("info: Sample ticked 5 times\n"), std::string::npos) << first.out;
    const Result second = RunRocketcity({"run", "sample", "--frames", "2", "--data-dir", data, "--dump-prefs",
                                         "--set", "SampleTicker.interval=0.5"});
    EXPECT_NE(second.out.find("sample_runs = 2\n"), std::string::npos) << second.out;
    const Result prefs = RunRocketcity({"prefs", "--data-dir", data});
    EXPECT_EQ(prefs.out, "sample_runs = 2\n");
}

// The folder's files with their bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

// Listing the preferences only looks; a store from a newer game is played with, never written or cleared.
TEST_F(CommandTest, PrefsListsWithoutMakingOrChangingAStore) {
    const std::filesystem::path data = dir / "data";
    const Result none = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_FALSE(std::filesystem::exists(data));

    ASSERT_EQ(RunRocketcity({"run", "sample", "--autoplay", "--data-dir", data.string()}).code, 0);
    const auto stored = Files(data);
    EXPECT_EQ(stored.size(), 1u);  // the store alone, its side files folded in
    const Result listed = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, "sample_runs = 1\n");
    EXPECT_EQ(Files(data), stored);

    // What a newer game leaves: a higher schema version.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto newer = Files(data);
    const Result newerListed = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(newerListed.code, 0) << newerListed.err;
    EXPECT_EQ(newerListed.out, "sample_runs = 1\n");
    EXPECT_NE(newerListed.err.find("newer version of the game"), std::string::npos) << newerListed.err;
    const Result cleared = RunRocketcity({"prefs", "--clear", "--data-dir", data.string()});
    EXPECT_EQ(cleared.code, 1);
    EXPECT_NE(cleared.err.find("could not clear"), std::string::npos) << cleared.err;
    const Result played =
        RunRocketcity({"run", "sample", "--autoplay", "--data-dir", data.string(), "--dump-prefs"});
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_NE(played.out.find("error: preferences: '" + (data / "prefs.sqlite").string() +
                              "' was written by a newer version of the game (schema version 2)"),
              std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("sample_runs = 2\n"), std::string::npos) << played.out;  // for this session
    EXPECT_EQ(RunRocketcity({"prefs", "--data-dir", data.string()}).out, "sample_runs = 1\n");
    for (const auto& [name, bytes] : newer) EXPECT_EQ(Files(data)[name], bytes) << name;

    // A file that is no store is reported, and left where it is.
    std::ofstream(data / "prefs.sqlite", std::ios::trunc) << "not a store";
    const auto garbage = Files(data);
    const Result unreadable = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("cannot be read"), std::string::npos) << unreadable.err;
    EXPECT_EQ(Files(data), garbage);
}

TEST_F(CommandTest, DumpUiPrintsWhatThePlayerSeesAfterTheLastFrame) {
    const std::string script = Write("in.txt", "at 0.5\ndump-ui\nclick Nobody\n");
    const Result r = RunRocketcity({"run", "sample", "--frames", "60", "--input", script, "--dump-ui-at-end",
                                    "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The sample has neither widgets nor an interface pass.
    const std::string empty = "  (no widgets)\n  gui: (nothing drawn)\n";
    EXPECT_NE(r.out.find("dump-ui at frame 30\n" + empty), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("info: Run ended after 60 frames\ndump-ui at frame 60\n" + empty), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: click: no active, interactable button is named \"Nobody\""),
              std::string::npos);
}

TEST_F(CommandTest, BadArgumentsExitWithTwoBeforeTheRunStarts) {
    const std::string bad = Write("bad.txt", "at 1\nkey down Banana\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"run", "sample", "--input", bad}, "bad.txt:2: unknown key name 'Banana'"},
        {{"run", "sample", "--input", (dir / "missing.txt").string()}, "cannot read the input script"},
        {{"run", "nowhere"}, "no scene is named \"nowhere\" (scenes: "},
        {{"run", "sample", "--set", "Nobody.speed=1"}, "no component class is named Nobody"},
        {{"run", "sample", "--set", "SampleTicker.volume=1"}, "SampleTicker has no setting \"volume\""},
        {{"run", "sample", "--set", "SampleTicker.interval=soon"},
         "is not a value for SampleTicker.interval"},
        {{"run", "sample", "--screen", "wide"}, "--screen takes WIDTHxHEIGHT"},
        {{"run", "sample", "--ads", "sometimes"}, "no ads profile is named \"sometimes\""},
        {{"run", "sample", "--render-every", "5"}, "--render-every requires --frames-dir"},
        {{"run", "sample", "--render-every", "1", "--frames-dir", Write("file.txt", "") + "/frames"},
         "cannot create the frames folder"},
        {{"run", "sample", "--headless", "--render"}, "--render excludes --headless"},
        {{"run", "sample", "--headless", "--render-every", "1", "--frames-dir", (dir / "frames").string()},
         "--render-every excludes --headless"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        const Result r = RunRocketcity(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST_F(CommandTest, TriangulateToolReadsAnOutlineAndReportsBadLines) {
    const Result square = RunRocketcity({"tool", "triangulate"}, "0 0\n1 0\n1 1\n0 1\n");
    EXPECT_EQ(square.code, 0) << square.err;
    EXPECT_EQ(square.out, "3 2 0\n2 1 0\n");
    const Result bad = RunRocketcity({"tool", "triangulate"}, "0 0\n1 0\nfoo\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST_F(CommandTest, FacesToolPrintsTheBoundedFacesAndReportsBadLines) {
    const Result two = RunRocketcity({"tool", "faces"},
                                     "v 1 0 0\nv 2 10 0\nv 3 10 10\nv 4 0 10\nv 5 20 0\n"
                                     "v 6 20 10\ne 1 2\ne 2 3\ne 3 4\ne 4 1\ne 2 5\ne 5 6\ne 6 3\n");
    EXPECT_EQ(two.code, 0) << two.err;
    EXPECT_EQ(two.out, "1 2 3 4\n2 5 6 3\n");
    const Result bad = RunRocketcity({"tool", "faces"}, "v 1 0 0\ne 1 9\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

}  // namespace

// The OpenGL renderer offscreen (EGL): every N-th frame of the screen as an RGB PNG of the screen's size,
// with a picture in it.
TEST_F(CommandTest, RenderEveryWritesEveryNthFrameAsAPng) {
    const std::filesystem::path frames = dir / "frames";
    const Result r = RunRocketcity({"run", "sample", "--frames", "25", "--render-every", "10", "--frames-dir",
                                    frames.string(), "--data-dir", (dir / "data").string()});
    if (r.code != 0 && r.err.find("cannot start OpenGL through EGL") != std::string::npos)
        GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000010.png", "frame-000020.png"}));
    for (const std::string& name : names) {
        std::ifstream in(frames / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        std::string error;
        const auto image = rc::ImageConversion::DecodePNG(bytes, error);
        ASSERT_NE(image, nullptr) << name << ": " << error;
        EXPECT_EQ(image->width(), 1280);
        EXPECT_EQ(image->height(), 800);
        EXPECT_EQ(image->format(), rc::TextureFormat::RGB24);
        // Sky above, ground below: not one flat colour.
        EXPECT_NE(image->GetPixel(640, 780), image->GetPixel(640, 20)) << name;
    }
}

TEST_F(CommandTest, PlayWithoutADisplaySaysSoAndPointsToRun) {
    // No display for the child, whatever the machine running the tests has.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const Result r = RunRocketcity({"play", "sample", "--data-dir", (dir / "data").string()});
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("rocketcity: play needs a display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rocketcity run sample"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunRocketcity.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;

// Keeps its files two levels deep: a folder for the process and in it one for the test.
class DesignerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs of the suite from other checkouts on the same machine apart.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("rocketcity-designer-" + std::to_string(getpid())) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Removes the folder of the whole process, not just the test's own. That works because the
    // tests of one process run one after another and SetUp builds the path anew.
    void TearDown() override { std::filesystem::remove_all(dir.parent_path()); }
    std::filesystem::path dir;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Nodes a trillion times their size: the physics world refuses their colliders (a logged error, not an
// escaped one, so the run still ends with 0) and the tour plays on to the end.
TEST_F(DesignerCommandTest, NodesTooLargeForThePhysicsWorldAreRefusedAndTheRunGoesOn) {
    const Result r = RunRocketcity({"run", "designer", "--autoplay", "--set", "Graph.nodeSizePerScale=1e12",
                                    "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_TRUE(
        Has(r.out,
            "error: PhysicsWorld: SphereCollider on \"Node0 Collider\" (radius 0.5, center (0, 0, 0), "
            "scale (5e+13, 5e+13, 5e+13)"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "reaches beyond 1e+06 m from the origin; it stays out of the physics world"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "autoplay: after quitting, the terrain has its original heights again")) << r.out;
    EXPECT_TRUE(Has(r.out, "Run ended after")) << r.out;
}

TEST_F(DesignerCommandTest, ThousandsOfFramesOfRandomInputNeverBreakTheRun) {
    // A fixed seed: the same script every run. Pointer moves over the whole screen (the interface strip
    // too), both buttons, the designer's keys, and now and then a whole click on one of the controls.
    std::mt19937 random(7);
    // Uses the remainder and not a standard distribution: the sequence of mt19937 is fixed by the
    // standard, while the results of distributions differ between libraries. n must not be 0.
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const char* keys[] = {"LeftControl", "F", "R", "W", "A", "S", "D", "Q", "E", "Escape"};
    // Positions as x and y, with y counted down from the top of the 800-pixel screen.
    const int controls[][2] = {{35, 135},  {35, 165},  {35, 195}, {60, 225}, {95, 255}, {40, 375},
                               {100, 135}, {100, 195}, {50, 285}, {50, 315}, {50, 345}, {640, 375}};
    std::ostringstream script;
    // Remembers what is down, for buttons here and for keys below, so that presses and releases
    // alternate and the script never releases something that is up.
    bool held[2] = {false, false};
    bool keyHeld[std::size(keys)] = {};
    const int frames = 3600;
    // Starts at 1 and stops before the last frame, so each time stamp falls inside the run. At
    // most one action follows a stamp.
    for (int f = 1; f < frames; ++f) {
        script << "at " << f / 60.0 << "\n";
        // Out of ten draws, three move the pointer anywhere, one puts it on a control, three
        // toggle a button, two toggle a key, and one does nothing.
        const unsigned what = pick(10);
        if (what < 3) {
            script << "pointer " << pick(1280) << " " << pick(800) << "\n";
        } else if (what < 4) {
            const auto& c = controls[pick(std::size(controls))];
            // The script counts y from the bottom, so the table's value is flipped: {35, 135}
            // becomes "pointer 35 665". This moves the pointer only; the press comes from a later
            // button draw.
            script << "pointer " << c[0] << " " << 800 - c[1] << "\n";
        } else if (what < 7) {
            const unsigned b = pick(2);
            script << "button " << (held[b] ? "up " : "down ") << (b == 0 ? "left" : "right") << "\n";
            held[b] = !held[b];
        } else if (what < 9) {
            const unsigned k = pick(std::size(keys));
            script << "key " << (keyHeld[k] ? "up " : "down ") << keys[k] << "\n";
            keyHeld[k] = !keyHeld[k];
        }
    }
    const std::string file = (dir / "random.txt").string();
    std::ofstream(file) << script.str();
    const Result r = RunRocketcity({"run", "designer", "--input", file, "--frames", std::to_string(frames),
                                    "--data-dir", (dir / "data").string()});
    // Prints the last 4000 characters at most. The size is compared first because the unsigned
    // subtraction would wrap around on a short transcript.
    EXPECT_EQ(r.code, 0) << r.err << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
    EXPECT_FALSE(Has(r.out, "uncaught")) << r.out;
    EXPECT_FALSE(Has(r.out, "error:")) << r.out;
    // The seed's script never opens the quit prompt and presses "Quit?" in one go: the run goes to its end.
    EXPECT_TRUE(Has(r.out, "info: Run ended after 3600 frames\n"))
        << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
}

}  // namespace

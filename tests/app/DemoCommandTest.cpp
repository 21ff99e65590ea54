/*
 * Plays the demo scene by its autoplay driver through a shell pipe and compares what the driver
 * reports, step by step. Rocketcity collects both output streams in one transcript, Lines cuts the
 * wanted messages out of it, and the tests compare those with a full expected list, so order,
 * missing steps and extra steps all count. One test rides the train and sees the scene loaded
 * again; the other stays on the platform and sees the train reset.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The code stays -1 if the process could not be started, which no normal exit can produce.
struct Outcome {
    int code = -1;
    std::string out;
};

// Runs the rocketcity binary (RC_BINARY) with the arguments, which hold no spaces, and takes its transcript.
Outcome Rocketcity(const std::string& args) {
    const char* binary = std::getenv("RC_BINARY");
    // The shell sends standard error into the same pipe, so a search of the transcript finds
    // warnings from either stream. The arguments are pasted in unquoted, which is why they may
    // hold no spaces.
    const std::string command = std::string(binary ? binary : "./rocketcity") + " " + args + " 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    // Reads until the end of the stream. Closing earlier could cut off a child that is still
    // writing.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be unpacked. Death by a signal
    // is reported as -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The lines holding `part`, in order, without their time stamps.
std::vector<std::string> Lines(const std::string& out, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(part);
        // Keeps the line from the match onwards, which drops the stamp and the level: "[t=0.00
        // f=0] info: autoplay: x" becomes "autoplay: x". A line is taken once even if it holds the
        // part twice.
        if (at != std::string::npos) found.push_back(line.substr(at));
    }
    return found;
}

// Gives the test its own empty data folder. The path ends up in a shell command, so the temporary
// directory it starts from may hold no spaces either.
class DemoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "rocketcity-demo" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(DemoCommandTest, TheTourRidesAwayAndTheStationIsLoadedAfreshOnce) {
    // No --seconds or --frames is given; the tour itself ends the run.
    const Outcome r = Rocketcity("run demo --autoplay --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    // One load at the start and one after the ride.
    EXPECT_EQ(Lines(r.out, "Loaded scene demo").size(), 2u) << r.out;
    EXPECT_EQ(Lines(r.out, "warning:").size(), 0u) << r.out;
    const std::vector<std::string> expected = {
        "autoplay: touring the station",
        "autoplay: used the ticket machine",
        "autoplay: the soda machine dropped a can (1 in its tray)",
        "autoplay: opened the service door",
        "autoplay: went through the ticket gates",
        "autoplay: opened the parked railcars",
        "autoplay: waiting for the train at the platform edge",
        "autoplay: the train stopped; its doors are opening",
        "autoplay: boarded the train; riding away",
        "autoplay: the scene \"demo\" was loaded afresh; the tour is over",
    };
    EXPECT_EQ(Lines(r.out, "autoplay: "), expected) << r.out;
    // The reload comes after the ride, and the run ends with it.
    EXPECT_LT(r.out.find("boarded the train"), r.out.rfind("Loaded scene demo"));
}

TEST_F(DemoCommandTest, WaitingOnThePlatformSeesTheResetAndTheNextTrain) {
    // Setting stayOnPlatform makes the tour wait for trains and not board one. The run is made
    // twice with the same settings, first quiet and then with its full log.
    const Outcome r = Rocketcity(
        "run demo --autoplay --set DemoTour.stayOnPlatform=true --quiet --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    // --quiet keeps only warnings and errors: there are none.
    EXPECT_EQ(r.out.find("warning:"), std::string::npos) << r.out;
    const Outcome loud =
        Rocketcity("run demo --autoplay --set DemoTour.stayOnPlatform=true --data-dir " + dir.string());
    ASSERT_EQ(loud.code, 0) << loud.out;
    // The train is put back within the running scene, so unlike the ride this does not load the
    // scene again.
    EXPECT_EQ(Lines(loud.out, "Loaded scene demo").size(), 1u);
    const std::vector<std::string> expected = {
        "autoplay: waiting on the platform for the trains",
        "autoplay: standing on the platform",
        "autoplay: train 1 stopped at the platform",
        "autoplay: train 1 left the station",
        "autoplay: the train was reset out of sight at z = -160",
        "autoplay: train 2 stopped at the platform",
        "autoplay: watched a reset and the next train; done",
    };
    EXPECT_EQ(Lines(loud.out, "autoplay: "), expected) << loud.out;
}

}  // namespace

/*
 * Runs the rocketcity command on script files and checks its JSON output: that each line is an
 * object, that chosen lines come in order, and that the exit code tells passed checks, failed
 * checks and a bad option apart. Each scripted run gets a fixed seed and an empty data directory,
 * so earlier runs can't affect it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/adsdk/AdSandbox.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;

// The sandbox's well-formed ad keys, as settings of the ads facade.
std::vector<std::string> AdKeys() {
    // The key is built from the sandbox's own length constant, so it stays well formed if that
    // length changes.
    return {"--set", "AdsManager.sdkKey=" + std::string(rc::AdSandbox::kSdkKeyLength, 'k'),
            "--set", "AdsManager.rewardedID=00000000000000d3",
            "--set", "AdsManager.bannerID=00000000000000b1",
            "--set", "AdsManager.interstitialID=00000000000000c2"};
}

// Runs a script of tests/scripts against its scene; the lines must come in this order in the transcript.
struct ScriptCase {
    // File name inside RC_SCRIPTS_DIR; it also names the run's data directory.
    const char* script;
    // Placed right after "run", so the scene's name must come first.
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

// Each search starts where the last match ended, so other output may lie between the lines, but a
// line listed twice must appear twice. A failed ASSERT leaves only this function; the calling test
// goes on.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines, const std::string& what) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos)
            << what << ": no \"" << line << "\" after offset " << at << " in\n"
            << out;
        at = found + line.size();
    }
}

class ObservingScriptsTest : public ::testing::Test {
protected:
    Result Run(const ScriptCase& c) {
        const std::filesystem::path data = rc::testing::ScratchDir() / "rocketcity-scripts" / c.script;
        // Cleared before the run as well as after it, in case an interrupted run left saved data
        // behind.
        std::filesystem::remove_all(data);
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        for (const std::string& a :
             {std::string("--seed"), std::string("1"), std::string("--input"),
              std::string(RC_SCRIPTS_DIR) + "/" + c.script, std::string("--data-dir"), data.string()})
            args.push_back(a);
        Result r = RunRocketcity(args);
        std::filesystem::remove_all(data);
        return r;
    }
};

TEST_F(ObservingScriptsTest, JsonTranscriptsAreOneObjectALine) {
    // The banner's script has checks: their summary is a JSON line too.
    const Result r = Run({"shop-banner.script",
                          [] {
                              std::vector<std::string> a = {"shop",   "--seconds", "3",    "--ads",
                                                            "always", "--format",  "json", "--audio-log"};
                              for (const std::string& k : AdKeys()) a.push_back(k);
                              return a;
                          }(),
                          {}});
    EXPECT_EQ(r.code, 0) << r.err;
    // The failures of a script's checks are JSON lines as well.
    const Result failed =
        Run({"sample-failed-expectations.script", {"sample", "--seconds", "2", "--format", "json"}, {}});
    // Failed checks give exit code 1, while the rejected format at the end of the test gives 2.
    EXPECT_EQ(failed.code, 1) << failed.err;
    for (const std::string& out : {r.out, failed.out}) {
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            // Has to stop the test: going on with npos would wrap start back to 0 and repeat the
            // loop forever.
            ASSERT_NE(end, std::string::npos) << "the transcript ends without a newline";
            const std::string line = out.substr(start, end - start);
            EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
            start = end + 1;
        }
    }
    // The run lasts 3 seconds and ends at frame 180, which is 60 frames a second.
    ExpectInOrder(
        r.out,
        {"{\"t\":0.00,\"f\":0,\"level\":\"info\",\"text\":\"Loaded scene shop\"}\n",
         "{\"inspect\":\"AdSandbox\",\"present\":true,\"initialized\":true,\"fullscreenShowing\":false,"
         "\"banners\":[{\"visible\":true,\"position\":\"bottom-center\",\"background\":[0,0,0,0]}]}\n",
         "{\"t\":3.00,\"f\":180,\"level\":\"info\",\"text\":\"Run ended after 180 frames\"}\n",
         "{\"summary\":{\"passed\":6,\"failed\":0}}\n"},
        "json");
    // The expected line number is a position in the script file, so adding or removing lines above
    // that check changes it.
    ExpectInOrder(
        failed.out,
        {"{\"expectFailed\":{\"file\":\"" RC_SCRIPTS_DIR "/sample-failed-expectations.script\",\"line\":17,"
         "\"expected\":\"count(Cube) == 3\",\"seen\":\"1\"}}\n",
         "{\"summary\":{\"passed\":3,\"failed\":8}}\n"},
        "json failures");
    const Result bad = RunRocketcity({"run", "sample", "--frames", "1", "--format", "yaml"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--format \"yaml\": expected text or json"), std::string::npos) << bad.err;
}

}  // namespace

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
    return {"--set", "AdsManager.sdkKey=" + std::string(rc::AdSandbox::kSdkKeyLength, 'k'),
            "--set", "AdsManager.rewardedID=00000000000000d3",
            "--set", "AdsManager.bannerID=00000000000000b1",
            "--set", "AdsManager.interstitialID=00000000000000c2"};
}

// Runs a script of tests/scripts against its scene; the lines must come in this order in the transcript.
struct ScriptCase {
    const char* script;
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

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

TEST_F(ObservingScriptsTest, ScriptsSeeTheRealScenes) {
    const std::vector<std::string> ads = AdKeys();
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const ScriptCase cases[] = {
        {"station-lamps.txt",
         {"demo", "--seconds", "1"},
         {"inspect PlatformLights/PlatformLamp: 3 objects\n",
          "inspect PlatformLights/PlatformLamp #1: PlatformLights/PlatformLamp (",
          "inspect PlatformLights/PlatformLamp #3: PlatformLights/PlatformLamp (",
          "inspect PlatformLamp#3: 1 object\n", "inspect PlatformLamp#3 #1: PlatformLights/PlatformLamp ("}},
        {"mission-rotations.txt",
         {"mission", "--seconds", "1"},
         {"inspect Rocket/Afterburner #1: Scene3D/Truck/Launcher/Rail/Rocket/Afterburner (",
          "    localEulerAngles: (270, 0, 0)\n", "    eulerAngles: (270, 0, 0)\n",
          "    localRotation: (-0.70710677, 0, 0, 0.70710677)\n",
          "    rotation: (-0.70710677, 0, 0, 0.70710677)\n",
          // The exhaust is switched off until the launch.
          "  ParticleSystem\n", "    isPlaying: false\n", "    aliveCount: 0\n"}},
        {"mission-confetti.txt",
         {"mission", "--seconds", "6.5", "--set", "RLGame.timeToGameOver=2"},
         {"inspect Confetti #1: GameUI/EndPanel/Confetti (tag Untagged, layer 0, active)\n",
          "    isPlaying: true\n", "    isEmitting: true\n", "    aliveCount: 81\n"}},
        {"mission-distance-fog.txt",
         {"mission-distance", "--seconds", "1"},
         {"inspect RenderSettings\n  fog = true\n  fogColor = (0.72, 0.78, 0.85, 1)\n  fogDensity = 0.002\n"
          "  fogMode = ExponentialSquared\n"}},
        {"designer-terrain.txt",
         {"designer", "--seconds", "1"},
         {"inspect Terrain at 10 10: 1 terrain\n  #1 Terrain: height 16.868393, world y 16.868393\n",
          "inspect Terrain at 200 120: 1 terrain\n  #1 Terrain: height 14.9936495, world y 14.9936495\n",
          "inspect Terrain at -50 30: 1 terrain\n  #1 Terrain: height 16.98062, world y 16.98062, off the "
          "map"}},
        {"shop-sounds.txt",
         with(
             {"shop", "--seconds", "24", "--ads", "always", "--clock", "2026-12-23T10:00:00Z", "--audio-log"},
             ads),
         {"info: audio: start \"success\" on Rewards (one-shot, volume 1)\n",
          "info: audio: start \"deny\" on Rewards (one-shot, volume 1)\n",
          "info: audio: start \"deny\" on Rewards (one-shot, volume 1)\n",
          "info: audio: start \"success\" on Shop (one-shot, volume 1)\n",
          "inspect AudioMixer: 1 sound plays\n  #1 Shop: \"success\" (one-shot, time 0, volume 1)\n",
          "info: audio: stop \"success\" on Shop (one-shot, volume 1, ended)\n"}},
        {"shop-banner.txt",
         with({"shop", "--seconds", "3", "--ads", "always"}, ads),
         {"inspect AdSandbox: initialised, no full-screen advert, 1 banner\n"
          "  banner #1: shown at bottom-center, background (0, 0, 0, 0)\n"}},
    };
    for (const ScriptCase& c : cases) {
        const Result r = Run(c);
        EXPECT_EQ(r.code, 0) << c.script << ": " << r.err;
        ExpectInOrder(r.out, c.lines, c.script);
        EXPECT_EQ(r.out.find("warning: inspect"), std::string::npos) << c.script << "\n" << r.out;
    }
}

TEST_F(ObservingScriptsTest, JsonTranscriptsAreOneObjectALine) {
    const Result r = Run({"shop-banner.txt",
                          [] {
                              std::vector<std::string> a = {"shop",   "--seconds", "3",    "--ads",
                                                            "always", "--format",  "json", "--audio-log"};
                              for (const std::string& k : AdKeys()) a.push_back(k);
                              return a;
                          }(),
                          {}});
    EXPECT_EQ(r.code, 0) << r.err;
    std::size_t start = 0;
    int lines = 0;
    while (start < r.out.size()) {
        const std::size_t end = r.out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the transcript ends without a newline";
        const std::string line = r.out.substr(start, end - start);
        EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
        start = end + 1;
        ++lines;
    }
    ExpectInOrder(
        r.out,
        {"{\"t\":0.00,\"f\":0,\"level\":\"info\",\"text\":\"Loaded scene shop\"}\n",
         "{\"inspect\":\"AdSandbox\",\"present\":true,\"initialized\":true,\"fullscreenShowing\":false,"
         "\"banners\":[{\"visible\":true,\"position\":\"bottom-center\",\"background\":[0,0,0,0]}]}\n",
         "{\"t\":3.00,\"f\":180,\"level\":\"info\",\"text\":\"Run ended after 180 frames\"}\n"},
        "json");
    const Result bad = RunRocketcity({"run", "sample", "--frames", "1", "--format", "yaml"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--format \"yaml\": expected text or json"), std::string::npos) << bad.err;
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunRocketcity.h"
#include "support/SandboxAdKeys.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Whole mission runs through the rocketcity command, as a player's session would go.
class MissionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A directory named after the running test keeps tests apart, and clearing it first drops
        // whatever an interrupted run left, so each test begins with no stored record or wallet.
        dir = rc::testing::ScratchDir() / "rocketcity-mission" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    rc::testing::SandboxAdKeys adKeys;  // the mission asks for interstitials between runs

    // Runs the command; returns the exit code and fills `out` with everything it printed.
    static int Run(std::vector<std::string> args, std::string& out) {
        const rc::testing::Result r = rc::testing::RunRocketcity(std::move(args));
        // Standard output comes first and errors after it, so a search covers both, but positions
        // in the text don't show how the two streams interleaved.
        out = r.out + r.err;
        return r.code;
    }
    std::string Script(const std::string& text) {
        // The counter gives each script its own file, script1.txt, script2.txt and so on, so a
        // later script never overwrites one already handed to a run.
        const fs::path file = dir / ("script" + std::to_string(++scripts) + ".txt");
        std::ofstream(file) << text;
        return file.string();
    }
    // The stored integer printed by --dump-prefs, or -1.
    static int Pref(const std::string& out, const std::string& key) {
        std::smatch m;
        // The newlines on both sides make the key match a whole line: asking for "Score" can't
        // pick up "BestScore = 40". The match points into the output text, which must stay
        // unchanged until the number is read.
        if (!std::regex_search(out, m, std::regex("\n" + key + " = (-?[0-9]+)\n"))) return -1;
        return std::stoi(m[1]);
    }
    std::string Data() const { return (dir / "data").string(); }

    fs::path dir;
    int scripts = 0;
};

TEST_F(MissionRunTest, ScriptedRunsKeepTheRecordByItsRuleAndAddUpInTheWallet) {
    // Distance mode: drive, then end the run with the finish control.
    const std::string drive = Script(
        "at 0.5\nclick RightButton\nclick LoadButton\npress Gas\nwait 4\nrelease Gas\npress Brake\nwait 2\n"
        "release Brake\nclick FinishButton\n");
    std::string out;
    ASSERT_EQ(Run({"run", "mission-distance", "--seconds", "8", "--seed", "3", "--input", drive, "--data-dir",
                   Data(), "--dump-prefs", "--dump-ui-at-end"},
                  out),
              0)
        << out;
    const int score = Pref(out, "BestScore");
    EXPECT_GT(score, 20) << out;
    // The wallet started empty, so after one run it holds exactly that run's score.
    EXPECT_EQ(Pref(out, "shopcurrency"), score);
    EXPECT_NE(out.find("EndPanel/EndScoreLabel [TextLabel] \"SCORE: " + std::to_string(score) + "\""),
              std::string::npos)
        << out;

    // The same run again: a tie keeps the record, and the wallet holds both payouts.
    ASSERT_EQ(Run({"run", "mission-distance", "--seconds", "8", "--seed", "3", "--input", drive, "--data-dir",
                   Data(), "--dump-prefs"},
                  out),
              0);
    // The seed and the script are the same as before, so the score repeats exactly; that is what
    // makes this a tie.
    EXPECT_EQ(Pref(out, "BestScore"), score);
    EXPECT_EQ(Pref(out, "shopcurrency"), 2 * score);

    // The countdown mode scores no launches here: the record is kept and nothing is paid, yet the run ends
    // with the end panel.
    const std::string countdown = Script(
        "at 0.5\nclick LoadButton\npress Gas\nwait 3\nrelease Gas\nat 7.5\ndump-ui\nclick RestartButton\n");
    // Setting the countdown to 5 lets it run out before the dump at 7.5, which therefore shows the
    // end panel. The restart click follows the dump, and the run's 9 seconds leave time for the
    // scene to load again.
    ASSERT_EQ(Run({"run", "mission", "--seconds", "9", "--input", countdown, "--data-dir", Data(), "--set",
                   "RLGame.timeToGameOver=5", "--dump-prefs"},
                  out),
              0)
        << out;
    EXPECT_NE(out.find("GameUI/TimerLabel [TextLabel] \"00:00\""), std::string::npos) << out;
    EXPECT_NE(out.find("EndPanel/EndScoreLabel [TextLabel] \"SCORE: 0\""), std::string::npos) << out;
    EXPECT_NE(out.find("EndPanel/RestartButton [Button]"), std::string::npos) << out;
    EXPECT_NE(out.find("EndPanel/MenuButton [Button]"), std::string::npos) << out;
    EXPECT_EQ(Pref(out, "BestScore"), score);
    EXPECT_EQ(Pref(out, "shopcurrency"), 2 * score);
    // The end panel's restart button brings the selection screen back.
    const auto first = out.find("info: Loaded scene mission\n");
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first match finds only a second load, the one the restart
    // caused.
    EXPECT_NE(out.find("info: Loaded scene mission\n", first + 1), std::string::npos) << out;

    // A scene's record rule is a setting: as a best time the record shows as minutes and seconds.
    const std::string look = Script("at 0.2\ndump-ui\n");
    ASSERT_EQ(Run({"run", "mission", "--seconds", "0.5", "--input", look, "--data-dir", Data(), "--set",
                   "BestScore.scoreType=1"},
                  out),
              0);
    char clock[16];
    // A score of 75 would show as "01:15": 75 / 60 is 1 and the remainder is 15.
    std::snprintf(clock, sizeof clock, "%02d:%02d", score / 60, score % 60);
    EXPECT_NE(out.find(std::string("SelectScreen/BestScoreLabel [TextLabel] \"") + clock + "\""),
              std::string::npos)
        << out;
    // Only the record's display changes with the setting; the wallet still shows the plain sum of
    // the two payouts.
    EXPECT_NE(out.find("TopBar/WalletLabel [TextLabel] \"" + std::to_string(2 * score) + "\""),
              std::string::npos);
}

// The launches' bonuses, from the driver's "autoplay: launch N bonus B" lines.
std::vector<int> Bonuses(const std::string& out) {
    std::vector<int> bonuses;
    const std::regex line("autoplay: launch ([0-9]+) bonus ([0-9]+)\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        // Launch numbers must run 1, 2, 3 without a gap or repeat: with two bonuses gathered so
        // far, the next line has to say launch 3.
        EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(bonuses.size()) + 1);
        bonuses.push_back(std::stoi((*it)[2]));
    }
    return bonuses;
}

TEST_F(MissionRunTest, TheAutoplayLaunchesAgainAndAgainAndPaysTheLaunchesTotal) {
    std::string out;
    ASSERT_EQ(Run({"run", "mission", "--autoplay", "--seed", "1", "--data-dir", Data(), "--dump-prefs"}, out),
              0)
        << out;
    const std::vector<int> bonuses = Bonuses(out);
    EXPECT_GE(bonuses.size(), 3u) << out;
    int total = 0;
    for (int b : bonuses) {
        // Each launch pays 500 to 999, so three launches add up to between 1500 and 2997.
        EXPECT_GE(b, 500);
        EXPECT_LE(b, 999);
        total += b;
    }
    // Both the wallet and the record start from nothing here, so each must equal the sum of the
    // launches.
    EXPECT_EQ(Pref(out, "shopcurrency"), total) << out;
    EXPECT_EQ(Pref(out, "BestScore"), total);
    EXPECT_NE(out.find("autoplay: load livery"), std::string::npos);
    EXPECT_NE(out.find("autoplay: run over: score " + std::to_string(total)), std::string::npos) << out;
    // The words may not appear anywhere in the output, on either stream, so a single logged
    // warning fails the test.
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
}

// The chooser: tests/scripts/mission-controls-chooser.script.

TEST_F(MissionRunTest, TheMissionScenesAreListedWithTheirDrivers) {
    std::string out;
    ASSERT_EQ(Run({"scenes"}, out), 0);
    // Each expected line joins the scene's number, its name and the mark that a driver exists for
    // it.
    for (const char* line :
         {"2  mission  [autoplay]", "3  mission-distance  [autoplay]", "4  mission-2d  [autoplay]"})
        EXPECT_NE(out.find(line), std::string::npos) << out;
}

TEST_F(MissionRunTest, TheOtherMissionScenesPlayToTheirEnds) {
    struct Case {
        const char* scene;
        const char* step;  // a line only this scene's play has
    } cases[] = {{"mission-distance", "autoplay: refuel: fuel "},
                 {"mission-2d", "autoplay: pull the engine lever"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string out;
        // Both cases share this test's directory. Without the clearing, the second scene's wallet
        // would also hold the first scene's payout and differ from its score.
        fs::remove_all(Data());
        ASSERT_EQ(
            Run({"run", c.scene, "--autoplay", "--seed", "2", "--data-dir", Data(), "--dump-prefs"}, out), 0)
            << out;
        EXPECT_NE(out.find(c.step), std::string::npos) << out;
        std::smatch m;
        // An assertion rather than an expectation, because the score captured here is read by the
        // checks below.
        ASSERT_TRUE(std::regex_search(out, m, std::regex("autoplay: run over: score ([0-9]+)"))) << out;
        EXPECT_GT(std::stoi(m[1]), 0);
        EXPECT_EQ(Pref(out, "shopcurrency"), std::stoi(m[1]));
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
}

}  // namespace

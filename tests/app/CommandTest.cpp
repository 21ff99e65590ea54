/*
 * Exercises the rocketcity command from outside: the tests prepare input files in a scratch
 * folder, pass an argument list to RunRocketcity and judge the exit code, the output and the error
 * text it returns. In the cases here, 2 means that arguments or tool input were refused, while 1
 * means that a well-formed request could not be carried out. Preferences carry over from one run
 * to the next through the folder given as --data-dir, so whether two runs share that folder
 * decides what they should print. Tests that depend on the time zone or the display change the
 * environment of the test process before the run and put it back afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ImageConversion.h"
#include "platform/scene/Texture2D.h"
#include "support/RunRocketcity.h"
#include "support/ScratchDir.h"

namespace {

using rc::testing::Result;
using rc::testing::RunRocketcity;

// Gives each test a private folder on disk, in which inputs, data folders and results live side by
// side. Tests name subfolders below dir without creating them, because several check that the
// command left them uncreated.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture do not share files
        // even when they run in parallel processes.
        dir = rc::testing::ScratchDir() / "rocketcity-cli" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears first because a run that was killed never reached TearDown. A leftover
        // preferences store would raise the run counter, and a leftover data folder would break
        // the checks that none exists.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Creates or overwrites a file in the scratch folder and returns its full path, ready to be
    // used as an argument. The stream is a temporary that closes at the end of its statement, so
    // the text is on disk before the command is started.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

TEST_F(CommandTest, TheSameSeedAndInputGiveTheSameTranscript) {
    const std::string script = Write("in.txt", "at 1\nkey down Space\nat 1.5\nkey up Space\ninspect Clock\n");
    // Runs the same scene, seed and script, varying only the data folder. With a shared folder the
    // second run would find the preferences the first one stored, and the transcripts could differ
    // for that reason alone.
    auto once = [&](const char* data) {
        return RunRocketcity({"run", "sample", "--seconds", "3", "--seed", "7", "--input", script,
                              "--data-dir", (dir / data).string()});
    };
    const Result a = once("a"), b = once("b");
    EXPECT_EQ(a.code, 0) << a.err;
    // Compares the whole text, so nothing that varies between runs, such as the data folder's path
    // or the real time, may enter the transcript of this scene.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("[t=0.00 f=0] info: Loaded scene sample"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("info: Spinner heading 91.5 degrees"), std::string::npos) << a.out;
    // This line comes from the script's inspect command. An interval of 1 in a run of 3 seconds
    // leaves room for the second tick expected below.
    EXPECT_NE(a.out.find("    interval = 1\n"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("info: Tick 2"), std::string::npos);
}

// Three commands share one data folder, so the counter sample_runs has to survive the end of a
// process: 1 after the first run, 2 after the second, and still 2 when prefs reads the store
// without running a scene.
TEST_F(CommandTest, AutoplayRunsTheSampleAndPrefsPersist) {
    const std::string data = (dir / "data").string();
    const Result first = RunRocketcity({"run", "sample", "--autoplay", "--data-dir", data, "--dump-prefs"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("sample_runs = 1\n"), std::string::npos) << first.out;
    // The driver quits after five seconds; quitting runs OnApplicationQuit.
    EXPECT_NE(first.out.find("info: Run ended after 301 frames\n"), std::string::npos) << first.out;
    // With the interval of 1 second, five seconds of play give five ticks. Changing the default
    // interval or the length of the autoplay run changes this number.
    EXPECT_NE(first.out.find("info: Sample ticked 5 times\n"), std::string::npos) << first.out;
    // Two frames are far too short for a tick even at the overridden interval of 0.5, so the
    // counter has to go up without the sample having ticked.
    const Result second = RunRocketcity({"run", "sample", "--frames", "2", "--data-dir", data, "--dump-prefs",
                                         "--set", "SampleTicker.interval=0.5"});
    EXPECT_NE(second.out.find("sample_runs = 2\n"), std::string::npos) << second.out;
    const Result prefs = RunRocketcity({"prefs", "--data-dir", data});
    EXPECT_EQ(prefs.out, "sample_runs = 2\n");
}

// The folder's files with their bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
    // A map keeps the names sorted, so two snapshots compare equal whatever order the directory is
    // listed in. Comparing snapshots detects added, removed and altered files alike.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps the bytes exact, which matters because the store is an SQLite file and
        // not text.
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
    // Opening an SQLite database in the usual way creates the file, so listing must notice that
    // there is no store and stop before it makes the folder.
    EXPECT_FALSE(std::filesystem::exists(data));

    // The later steps read and alter the store this run leaves behind, hence an assertion that
    // ends the test instead of an expectation.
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
    // user_version is a number that SQLite keeps in the database header for the application's use.
    // Raising it leaves the stored rows alone, so the listing below can still show sample_runs =
    // 1.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the snapshot and the next command, so that no connection of the test itself
    // holds the file or still has something to write to it.
    sqlite3_close(db);
    // Taken after the version was raised, because this altered store is the one that the listing,
    // the refused clear and the run must leave untouched.
    const auto newer = Files(data);
    const Result newerListed = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(newerListed.code, 0) << newerListed.err;
    EXPECT_EQ(newerListed.out, "sample_runs = 1\n");
    EXPECT_NE(newerListed.err.find("newer version of the game"), std::string::npos) << newerListed.err;
    // Clearing is an explicit request to change the store, so refusing it has to show as a
    // failure, unlike the listing above and the run below, which succeed and merely report the
    // newer version.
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
    // The run counted from the stored 1 to 2 in its own session. Reading the store again gives 1,
    // which shows that the new value was never saved.
    EXPECT_EQ(RunRocketcity({"prefs", "--data-dir", data.string()}).out, "sample_runs = 1\n");
    // Indexing the fresh snapshot gives an empty string for a file that has vanished, so a deleted
    // store fails this comparison just as a changed one does.
    for (const auto& [name, bytes] : newer) EXPECT_EQ(Files(data)[name], bytes) << name;

    // A file that is no store is reported, and left where it is.
    std::ofstream(data / "prefs.sqlite", std::ios::trunc) << "not a store";
    // The text is not in SQLite's format, so prefs must exit with 1. The snapshot shows that it
    // does not replace or delete the file to recover.
    const auto garbage = Files(data);
    const Result unreadable = RunRocketcity({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("cannot be read"), std::string::npos) << unreadable.err;
    EXPECT_EQ(Files(data), garbage);
}

TEST_F(CommandTest, DumpUiPrintsWhatThePlayerSeesAfterTheLastFrame) {
    // Both commands belong to the moment 0.5 s, which is frame 30 at 60 frames per second. The
    // click names a button that does not exist: it is answered with a warning, and the run still
    // exits with 0.
    const std::string script = Write("in.txt", "at 0.5\ndump-ui\nclick Nobody\n");
    const Result r = RunRocketcity({"run", "sample", "--frames", "60", "--input", script, "--dump-ui-at-end",
                                    "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The sample has neither widgets nor an interface pass.
    const std::string empty = "  (no widgets)\n  gui: (nothing drawn)\n";
    EXPECT_NE(r.out.find("dump-ui at frame 30\n" + empty), std::string::npos) << r.out;
    // The final dump has to follow the line logged on quitting, so --dump-ui-at-end prints after
    // the quit handlers have run and shows what they leave on screen.
    EXPECT_NE(r.out.find("info: Run ended after 60 frames\ndump-ui at frame 60\n" + empty), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: click: no active, interactable button is named \"Nobody\""),
              std::string::npos);
}

TEST_F(CommandTest, BadArgumentsExitWithTwoBeforeTheRunStarts) {
    // The unknown key stands on the script's second line, which is the 2 in the expected
    // "bad.txt:2".
    const std::string bad = Write("bad.txt", "at 1\nkey down Banana\n");
    // Each case pairs arguments with a fragment of the message they must cause. Fragments suffice
    // where the full text holds a scratch path or a list that may grow, such as the scene names.
    // The frames folder case puts its folder below an ordinary file, so creating it fails whatever
    // rights the user has.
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
        {{"run", "sample", "--screen", "wide"}, "--screen \"wide\": expected WIDTHxHEIGHT"},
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
        // An empty transcript shows that the arguments were refused before the scene was loaded,
        // since loading writes a line of its own.
        EXPECT_EQ(r.out, "") << c.message;
    }
}

// A number an option or a setting cannot take is a bad argument: a message naming it, exit 2, and nothing
// run (no transcript, no data folder).
TEST_F(CommandTest, NumbersAnOptionCannotTakeAreBadArguments) {
    // A sign followed by another sign slips through a parser that skips a leading plus and hands
    // the rest to a number routine. The same form is tried below on settings, --frames and
    // --screen.
    const std::string plusMinus = Write("plus-minus.txt", "at 1\npointer +-1 0\n");
    // Many values sit just past an edge. 1e39 is finite as a double but exceeds the largest float,
    // about 3.4e38. 18446744073709551616 is 2 to the power 64, one more than a 64-bit seed can
    // hold. 0.001 s is shorter than a single frame at 60 per second. 100001 s at a step of 0.0001
    // s would need 1000010000 frames, above the limit of 1000000000.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // Floats, doubles, vectors and colours take finite numbers only.
        {{"run", "sample", "--set", "SampleTicker.interval=nan"},
         "\"nan\" is not a value for SampleTicker.interval"},
        {{"run", "sample", "--set", "SampleTicker.interval=inf"}, "\"inf\" is not a value"},
        {{"run", "sample", "--set", "SampleTicker.interval=-inf"}, "\"-inf\" is not a value"},
        {{"run", "sample", "--set", "SampleTicker.interval=1e39"}, "\"1e39\" is not a value"},
        {{"run", "sample", "--set", "SampleTicker.interval=+-1"}, "\"+-1\" is not a value"},
        {{"run", "sample", "--set", "TimeBasedItem.difference=nan"}, "\"nan\" is not a value"},
        {{"run", "sample", "--set", "ScreenRect.size=(1e39, 40)"}, "\"(1e39, 40)\" is not a value"},
        {{"run", "sample", "--set", "CameraRotate.targetOffset=(0, nan, 0)"},
         "\"(0, nan, 0)\" is not a value"},
        {{"run", "sample", "--set", "Light.color=(1, 1, inf)"}, "\"(1, 1, inf)\" is not a value"},
        {{"run", "sample", "--set", "Light.color=(1, 1, 1, -1e39)"}, "\"(1, 1, 1, -1e39)\" is not a value"},
        // Integers within their range, enumerations by their values only.
        {{"run", "sample", "--set", "Graph.nodeCounter=2147483647"},
         "\"2147483647\" is not a value for Graph.nodeCounter (a whole number from 0 to 1000000000)"},
        {{"run", "sample", "--set", "Graph.nodeCounter=+-1"}, "\"+-1\" is not a value"},
        {{"run", "sample", "--set", "BestScore.scoreType=99"},
         "\"99\" is not a value for BestScore.scoreType (one of BestScore (0), BestTime (1), TotalScore "
         "(2))"},
        {{"run", "sample", "--set", "BestScore.scoreType=Best"}, "\"Best\" is not a value"},
        // The run's own numbers.
        {{"run", "sample", "--dt", "nan"}, "--dt \"nan\": expected a number of seconds from 0.0001 to 1"},
        {{"run", "sample", "--dt", "inf"}, "--dt \"inf\""},
        {{"run", "sample", "--load-time", "nan"},
         "--load-time \"nan\": expected a number of seconds from 0 to 600"},
        {{"run", "sample", "--seconds", "1e30"},
         "--seconds \"1e30\": expected a number of seconds that makes at least one frame"},
        {{"run", "sample", "--seconds", "0.001"}, "--seconds \"0.001\""},
        {{"run", "sample", "--seconds", "-0"}, "--seconds \"-0\""},
        {{"run", "sample", "--seconds", "nan"}, "--seconds \"nan\""},
        {{"run", "sample", "--seconds", "9223372036854775807"}, "--seconds \"9223372036854775807\""},
        {{"run", "sample", "--seconds", "100001", "--dt", "0.0001"}, "at most 100000 (1000000000 frames"},
        {{"run", "sample", "--frames", "99999999999999999999"},
         "--frames \"99999999999999999999\": expected a whole number of frames from 1 to 1000000000"},
        {{"run", "sample", "--frames", "1000000001"}, "--frames \"1000000001\""},
        {{"run", "sample", "--frames", "+-5"}, "--frames \"+-5\""},
        {{"run", "sample", "--seed", "-1"},
         "--seed \"-1\": expected a whole number from 0 to 18446744073709551615"},
        {{"run", "sample", "--seed", "18446744073709551616"}, "--seed \"18446744073709551616\""},
        {{"run", "sample", "--screen", ""}, "--screen \"\": expected WIDTHxHEIGHT"},
        {{"run", "sample", "--screen", "+5x+5"}, "--screen \"+5x+5\""},
        {{"run", "sample", "--screen", "16385x10"}, "--screen \"16385x10\""},
        {{"run", "sample", "--input", plusMinus}, "plus-minus.txt:2: expected 'pointer X Y' in pixels"},
        // play checks the options it shares before it opens a window.
        {{"play", "sample", "--seed", "-1"}, "--seed \"-1\""},
        {{"play", "sample", "--load-time", "nan"}, "--load-time \"nan\""},
        {{"play", "sample", "--screen", "+5x+5"}, "--screen \"+5x+5\""},
        {{"play", "sample", "--set", "SampleTicker.interval=1e39"}, "\"1e39\" is not a value"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder of its own for each case, data0, data1 and so on, so that one created by
        // mistake is blamed on the case that made it and not on those after it.
        const std::filesystem::path data = dir / ("data" + std::to_string(n++));
        auto args = c.args;
        args.push_back("--data-dir");
        args.push_back(data.string());
        const Result r = RunRocketcity(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_FALSE(std::filesystem::exists(data)) << c.message;
    }
    // Enumerations take their names as well as their numbers.
    const Result named =
        RunRocketcity({"run", "sample", "--frames", "1", "--set", "BestScore.scoreType=TotalScore", "--set",
                       "Light.type=Directional", "--data-dir", (dir / "named").string()});
    // Accepting TotalScore here, while "Best" is refused above, shows that a name has to match in
    // full: the beginning of BestScore or BestTime is not enough.
    EXPECT_EQ(named.code, 0) << named.err;
}

// An input script is a regular file of a bounded size; what a message shows of it is escaped; and its clock
// lines keep the game's clock within the years 1 to 9999.
TEST_F(CommandTest, InputScriptsAreBoundedAndTheirClockKeepsToItsYears) {
    std::filesystem::create_directories(dir / "folder");
    // 4 * 1024 * 1024 + 1 is 4194305 bytes, one more than the limit in the message. Blank lines
    // alone make up the file, so its size is the only thing to object to.
    const std::string big = Write("big.txt", std::string(4 * 1024 * 1024 + 1, '\n'));
    // Holds an escape sequence that would turn a terminal's text red, and a bell character. The
    // message must show both as the visible text \x1b and \x07.
    const std::string escape = Write("escape.txt", "at 1\nkey down \x1b[31mE\x07\n");
    // /dev/zero never ends, so the kind of file has to be checked before the content is read;
    // otherwise the command would go on reading until some limit stopped it.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"/dev/zero", "/dev/zero: the input script is not a regular file"},
        {(dir / "folder").string(), "folder: the input script is not a regular file"},
        {big, "big.txt: the input script is larger than 4194304 bytes"},
        {escape, "escape.txt:2: unknown key name '\\x1b[31mE\\x07'"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::filesystem::path data = dir / ("data" + std::to_string(n++));
        const Result r = RunRocketcity({"run", "sample", "--input", c.input, "--data-dir", data.string()});
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Checked for all four cases, since any message may quote a path or a piece of the script.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw control byte reaches the terminal";
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_FALSE(std::filesystem::exists(data)) << c.message;
    }

    // In a given zone: the clock's moments as the transcript shows them depend on it.
    auto inZone = [](const char* tz, const std::vector<std::string>& args) {
        const char* zone = std::getenv("TZ");
        // Copied into a string because setenv may overwrite or free the memory that getenv's
        // pointer refers to. The optional keeps an unset TZ apart from one set to an empty value.
        const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
        // The command inherits this process's environment, so the zone must be set before the run
        // and put back right after it, or later tests would run in the wrong zone.
        setenv("TZ", tz, 1);
        const Result r = RunRocketcity(args);
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        return r;
    };
    // Moving the clock past the year 9999 is an error naming the line; the clock stays where it was.
    const std::string forward = Write("forward.txt", "at 0.5\nclock forward 999999999\nclock forward 60\n");
    // 999999999 s is almost 32 years, so from December 9999 the first move must be refused. The
    // second one, 60 s, fits and is counted from the unchanged start, giving 00:01:00.
    const Result moved = inZone("UTC", {"run", "sample", "--frames", "60", "--input", forward, "--clock",
                                        "9999-12-01T00:00:00Z", "--data-dir", (dir / "moved").string()});
    // The run goes on after the refused move, as the second move in the transcript shows, yet it
    // exits with 1. A bad argument would have given 2 and no transcript.
    EXPECT_EQ(moved.code, 1) << moved.out;
    EXPECT_NE(
        moved.out.find("error: clock forward 1e+09 (script line 2): the clock stays at 9999-12-01 00:00:00"),
        std::string::npos)
        << moved.out;
    EXPECT_NE(moved.out.find("The clock moved forward 60 s to 9999-12-01 00:01:00"), std::string::npos)
        << moved.out;

    // A start moment outside the years 1 to 9999 in local time is a bad argument too.
    const Result late = inZone("Europe/Berlin", {"run", "sample", "--clock", "9999-12-31T23:30:00Z",
                                                 "--data-dir", (dir / "late").string()});
    // Berlin is one hour ahead of UTC in winter, so 23:30 UTC on the last day of 9999 is 00:30 on
    // the first day of the year 10000 there. The same argument lies within the range when read as
    // UTC, which is why the zone is fixed.
    EXPECT_EQ(late.code, 2) << late.out;
    EXPECT_NE(late.err.find("--clock \"9999-12-31T23:30:00Z\" is not a moment (outside the years 1 to 9999"),
              std::string::npos)
        << late.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "late"));
}

TEST_F(CommandTest, TriangulateToolReadsAnOutlineAndReportsBadLines) {
    const Result square = RunRocketcity({"tool", "triangulate"}, "0 0\n1 0\n1 1\n0 1\n");
    EXPECT_EQ(square.code, 0) << square.err;
    // The numbers are zero-based positions of the input points. The two triangles share the
    // diagonal from point 0 to point 2 and run clockwise, although the outline was given
    // counterclockwise. The text is compared exactly, so a different diagonal, order or direction
    // fails.
    EXPECT_EQ(square.out, "3 2 0\n2 1 0\n");
    const Result bad = RunRocketcity({"tool", "triangulate"}, "0 0\n1 0\nfoo\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
    // The first two lines are valid, so an empty output means that the tool reads its whole input
    // before it prints a result.
    EXPECT_EQ(bad.out, "");
}

// The outline is two squares that share the edge between vertices 2 and 3. Each bounded face is
// printed as its vertex numbers in counterclockwise order, so the shared edge shows up in both
// lines. The unbounded face around 1 2 5 6 3 4 must not appear.
TEST_F(CommandTest, FacesToolPrintsTheBoundedFacesAndReportsBadLines) {
    const Result two = RunRocketcity({"tool", "faces"},
                                     "v 1 0 0\nv 2 10 0\nv 3 10 10\nv 4 0 10\nv 5 20 0\n"
                                     "v 6 20 10\ne 1 2\ne 2 3\ne 3 4\ne 4 1\ne 2 5\ne 5 6\ne 6 3\n");
    EXPECT_EQ(two.code, 0) << two.err;
    EXPECT_EQ(two.out, "1 2 3 4\n2 5 6 3\n");
    // The edge names vertex 9, which was never declared, so the line is well formed but cannot be
    // used. It is reported by its position in the input.
    const Result bad = RunRocketcity({"tool", "faces"}, "v 1 0 0\ne 1 9\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST_F(CommandTest, ResizeToolWritesASmallAveragedCopyAndNamesWhatItCannotUse) {
    // Four columns: black, white, black, white; halved, each new pixel is grey.
    rc::Texture2D stripes(4, 2, rc::TextureFormat::RGB24);
    // Odd columns are white and even ones black, so a block two pixels wide always holds both.
    // Merely picking one source pixel would give pure black or white and fail the check for grey.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            stripes.SetPixel(x, y, x % 2 ? rc::Color(1, 1, 1, 1) : rc::Color(0, 0, 0, 1));
    const auto png = rc::ImageConversion::EncodeToPNG(stripes);
    std::ofstream(dir / "in.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
    const std::string in = (dir / "in.png").string(), out = (dir / "out.png").string();

    const Result ok = RunRocketcity({"tool", "resize", in, out, "--size", "2x1"});
    ASSERT_EQ(ok.code, 0) << ok.err;
    std::ifstream written(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(written)),
                                     std::istreambuf_iterator<char>());
    std::string error;
    const auto small = rc::ImageConversion::DecodePNG(bytes, error);
    ASSERT_NE(small, nullptr) << error;
    ASSERT_EQ(small->width(), 2);
    ASSERT_EQ(small->height(), 1);
    // Each new pixel averages two black and two white ones: (0 + 0 + 255 + 255) / 4 = 127.5,
    // rounded up to 128. The loop covers all bytes of the image, so an opaque alpha channel, with
    // its 255, would fail as well.
    for (const uint8_t channel : small->rawData()) EXPECT_EQ(channel, 128);

    const std::string notPng = Write("not.png", "hello");
    // The expected code is part of the case because the tool has two kinds of failure: a missing
    // or malformed --size gives 2, while a file that cannot be read, decoded or written gives 1.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"tool", "resize", in, out, "--size", "0x10"}, 2, "--size \"0x10\": expected WIDTHxHEIGHT"},
        {{"tool", "resize", in, out, "--size", "big"}, 2, "--size \"big\""},
        {{"tool", "resize", in, out}, 2, "--size is required"},
        {{"tool", "resize", (dir / "missing.png").string(), out, "--size", "2x1"}, 1, "cannot read"},
        {{"tool", "resize", notPng, out, "--size", "2x1"}, 1, "not.png\": not a readable PNG"},
        {{"tool", "resize", in, (dir / "no" / "out.png").string(), "--size", "2x1"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const Result r = RunRocketcity(c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace

// The OpenGL renderer offscreen (EGL): every N-th frame of the screen as an RGB PNG of the screen's size,
// with a picture in it.
TEST_F(CommandTest, RenderEveryWritesEveryNthFrameAsAPng) {
    const std::filesystem::path frames = dir / "frames";
    const Result r = RunRocketcity({"run", "sample", "--frames", "25", "--render-every", "10", "--frames-dir",
                                    frames.string(), "--data-dir", (dir / "data").string()});
    // A machine without a usable EGL cannot run this test, so it is skipped there. Only that
    // message leads to a skip; other failures go on to the assertion below.
    if (r.code != 0 && r.err.find("cannot start OpenGL through EGL") != std::string::npos)
        GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        names.push_back(entry.path().filename());
    // A directory is listed in no particular order. The frame numbers are padded with zeros, so
    // sorting by text also sorts by number.
    std::sort(names.begin(), names.end());
    // 25 frames at every tenth give 10 and 20. Neither the first frame nor the last one, 25, is
    // written in addition.
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000010.png", "frame-000020.png"}));
    for (const std::string& name : names) {
        std::ifstream in(frames / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        std::string error;
        const auto image = rc::ImageConversion::DecodePNG(bytes, error);
        ASSERT_NE(image, nullptr) << name << ": " << error;
        // No --screen was given, so 1280 by 800 is the default size, and the pixels sampled below
        // depend on it: both lie in the middle column, 20 rows from either end.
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
    // Both variables have to go: with either one left, the command could find a display through
    // X11 or Wayland and open a window.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const Result r = RunRocketcity({"play", "sample", "--data-dir", (dir / "data").string()});
    // Restored directly after the run, because the environment belongs to the whole test process
    // and later tests may need a display.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    // The arguments are valid and only the surroundings are lacking, hence 1 and not 2. The
    // message must also name the command that works without a display, with the same scene filled
    // in.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("rocketcity: play needs a display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rocketcity run sample"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

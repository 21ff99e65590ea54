/*
 * Turns the command line into one subcommand and carries it out. RunCli declares the options, lets
 * the parser fill local variables, then takes the branch of the chosen subcommand. Most numbers
 * and sizes arrive as text and go through the Read and Parse helpers, which write their result
 * only on success and otherwise print the refused value. The tools return before the game's types
 * are registered; run and play fill an options struct and hand it to their runtime, while scenes
 * and prefs are answered here. The return value is meant as the process exit code.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>

#include "app/PlayRuntime.h"
#include "app/ResizeTool.h"
#include "app/Runtime.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingText.h"
#include "platform/geometry/TriangulateTool.h"
#include "platform/roads/FacesTool.h"
#include "platform/services/PreferenceStore.h"
#include "scenes/GameScenes.h"

namespace rc {

namespace {

// A whole number of 1 to 5 digits from 1 to 16384, nothing else.
bool ParseSide(std::string_view text, int& out) {
    // The length limit keeps the sum below within int, since five digits reach at most 99999. It
    // also refuses padded text: "01280" gives 1280, but "000001" has six digits and fails.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 16384) return false;
    // Written only after the checks, so a refused text leaves the caller's value alone.
    out = value;
    return true;
}

bool ParseScreen(const std::string& text, int& w, int& h) {
    // Splits at the first x, and a further one ends up in the height, where it is not a digit:
    // "1280x800x2" fails on "800x2". A missing side, as in "x800" or "1280x", is an empty text and
    // fails too. A capital X is not accepted.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int width = 0, height = 0;
    if (!ParseSide(std::string_view(text).substr(0, x), width) ||
        !ParseSide(std::string_view(text).substr(x + 1), height))
        return false;
    // Both sides are known to be good here, so the caller never gets a new width with an old
    // height.
    w = width;
    h = height;
    return true;
}

// The numeric options are read here rather than by the option parser, so that NaN, infinities, a second
// sign and numbers past the limits are refused with a message naming the value.
bool BadValue(const std::string& option, const std::string& text, const std::string& expected) {
    std::cerr << "rocketcity: " << option << " \"" << setting_text::Escaped(text) << "\": expected "
              << expected << "\n";
    // The result is the same for every call, so that a reader can report and fail in a single
    // return statement.
    return false;
}

bool ReadSeconds(const std::string& option, const std::string& text, double min, double max,
                 const char* range, double& out) {
    double v = 0;
    // Both limits are allowed values. NaN would pass the two comparisons, so refusing it rests on
    // ParseFloat. The range text is only for the message and has to be kept in step with min and
    // max by the caller.
    if (!setting_text::ParseFloat(text, v) || v < min || v > max)
        return BadValue(option, text, std::string("a number of seconds from ") + range);
    out = v;
    return true;
}

bool ReadSeed(const std::string& option, const std::string& text, uint64_t& out) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and, for an unsigned type, no minus sign. It
    // stops at the first character that is not a digit, so "12ab" is caught by stop != end, and
    // 18446744073709551616 is caught by ec as out of range.
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || stop != end)
        return BadValue(option, text, "a whole number from 0 to 18446744073709551615");
    out = v;
    return true;
}

bool ReadScreen(const std::string& text, int& w, int& h) {
    // The message names --screen, so the resize tool calls ParseScreen directly and reports its
    // own --size.
    if (ParseScreen(text, w, h)) return true;
    return BadValue("--screen", text, "WIDTHxHEIGHT, each from 1 to 16384, for example 1280x800");
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"rocketcity: the game's headless runtime, play window and tools"};
    // Exactly one subcommand is required; the branches after parsing rely on this.
    app.require_subcommand(1);

    // The parser keeps references to these variables and writes to them during parse, so they must
    // live at least until it returns.
    Runtime::Options run;
    std::string dataDir, screen, assetsDir;
    std::string frames, seconds, dt, seed, loadTime;
    auto* runCmd = app.add_subcommand("run", "Run a scene headless and print its transcript");
    runCmd->add_option("scene", run.scene, "Scene name (see `rocketcity scenes`)")->required();
    auto* framesOpt =
        runCmd
            ->add_option("--frames", frames,
                         "Stop after N frames (1 to " + std::to_string(Runtime::kMaxFrames) + ")")
            ->type_name("N");
    auto* secondsOpt =
        runCmd
            ->add_option("--seconds", seconds,
                         "Stop after S seconds of real time (more than 0; at most as many as make " +
                             std::to_string(Runtime::kMaxFrames) + " frames)")
            ->type_name("S");
    // A run has one stopping rule; giving both options is a parse error in either order.
    framesOpt->excludes(secondsOpt);
    auto* dtOpt = runCmd->add_option("--dt", dt, "Real seconds per frame step (default 1/60; 0.0001 to 1)")
                      ->type_name("STEP");
    auto* seedOpt = runCmd->add_option("--seed", seed, "Seed of the random generator")->type_name("N");
    runCmd->add_option("--data-dir", dataDir, "Data folder (preferences, screenshots)");
    runCmd->add_option("--assets", assetsDir, "Assets folder (default: the installed assets)");
    runCmd->add_option("--input", run.inputFile,
                       "Input script to replay (with --autoplay its lines run on top of the driver's play)");
    runCmd->add_flag("--autoplay", run.autoplay, "Let the scene's autoplay driver play it");
    runCmd->add_option("--set", run.sets, "Type.field=value applied to every new component of that type");
    auto* loadTimeOpt =
        runCmd->add_option("--load-time", loadTime, "Seconds a background scene load takes (0 to 600)")
            ->type_name("S");
    runCmd->add_flag("--dump-prefs", run.dumpPrefs, "Print the preference store at exit");
    runCmd->add_flag("--dump-ui-at-end", run.dumpUiAtEnd,
                     "Print the widgets and the last interface pass after the last frame");
    auto* screenOpt =
        runCmd->add_option("--screen", screen, "Screen size WxH (default 1280x800)")->type_name("WxH");
    runCmd->add_flag("--quiet", run.quiet, "Show only warnings and errors");
    runCmd->add_option("--ads", run.adsProfile,
                       "Ad SDK behaviour: default, always, never, flaky, close-early");
    runCmd->add_flag("--ads-log", run.adsLog, "The ads facade logs its steps");
    runCmd->add_flag("--audio-log", run.audioLog,
                     "Log each clip's start and stop (one-shots included) with its source and volume");
    std::string format;
    auto* formatOpt = runCmd->add_option("--format", format,
                                         "The transcript and its reports as text (default) or json "
                                         "(one JSON object a line)");
    std::string clockStart;
    auto* clockOpt = runCmd->add_option(
        "--clock", clockStart,
        "Start the game's clock at this moment (YYYY-MM-DDTHH:MM:SS, local or with Z or +HH:MM) "
        "and run it with the frames; default: the machine's clock");
    auto* renderEveryOpt =
        runCmd
            ->add_option("--render-every", run.renderEvery,
                         "Draw with the OpenGL renderer (offscreen) and write every N-th frame as a PNG")
            ->check(CLI::PositiveNumber);
    auto* framesDirOpt =
        runCmd->add_option("--frames-dir", run.framesDir, "Folder for the frames of --render-every");
    // needs works in one direction only, so it is stated twice: neither the interval nor the
    // folder is accepted alone.
    renderEveryOpt->needs(framesDirOpt);
    framesDirOpt->needs(renderEveryOpt);
    bool render = false, headless = false;
    auto* renderOpt = runCmd->add_flag(
        "--render", render, "Draw with the OpenGL renderer (offscreen) from the start, writing no frames");
    auto* headlessOpt = runCmd->add_flag(
        "--headless", headless,
        "Never start the OpenGL renderer, not even for a scene that takes pictures (screenshots)");
    // --render and --render-every may be combined; only --headless rules out the other two.
    headlessOpt->excludes(renderOpt);
    headlessOpt->excludes(renderEveryOpt);

    PlayRuntime::Options play;
    std::string playDataDir, playScreen, playSeed, playLoadTime;
    auto* playCmd = app.add_subcommand(
        "play", "Play a scene in a window with the keyboard and the mouse (F1: inspector)");
    playCmd->add_option("scene", play.scene, "Scene name (see `rocketcity scenes`)")->required();
    auto* playSeedOpt =
        playCmd->add_option("--seed", playSeed, "Seed of the random generator")->type_name("N");
    playCmd->add_option("--data-dir", playDataDir, "Data folder (preferences, screenshots)");
    playCmd->add_option("--assets", play.assetsDir, "Assets folder (default: the installed assets)");
    playCmd->add_option("--set", play.sets, "Type.field=value applied to every new component of that type");
    auto* playLoadTimeOpt =
        playCmd->add_option("--load-time", playLoadTime, "Seconds a background scene load takes (0 to 600)")
            ->type_name("S");
    auto* playScreenOpt =
        playCmd->add_option("--screen", playScreen, "First window size WxH (default 1280x800)")
            ->type_name("WxH");

    auto* scenesCmd = app.add_subcommand("scenes", "List the scenes");

    auto* toolCmd = app.add_subcommand("tool", "Small developer tools");
    // The nested command has the same rule: "tool" without the name of a tool is a parse error.
    toolCmd->require_subcommand(1);
    auto* triangulateCmd = toolCmd->add_subcommand(
        "triangulate",
        "Triangulate an outline: one \"x z\" point a line on standard input, one triangle a line out");
    auto* facesCmd = toolCmd->add_subcommand(
        "faces", "Bounded faces of a plane graph: \"v ID x z\" and \"e A B\" lines in, one face a line out");
    std::string resizeIn, resizeOut, resizeSize;
    auto* resizeCmd = toolCmd->add_subcommand("resize", "A PNG averaged to another size (a small copy)");
    resizeCmd->add_option("in", resizeIn, "The PNG to read")->required();
    resizeCmd->add_option("out", resizeOut, "The PNG to write")->required();
    resizeCmd->add_option("--size", resizeSize, "The new size WxH")->type_name("WxH")->required();

    bool clear = false;
    std::string prefsDir;
    auto* prefsCmd = app.add_subcommand("prefs", "Show or clear the stored preferences");
    prefsCmd->add_option("--data-dir", prefsDir, "Data folder");
    prefsCmd->add_flag("--clear", clear, "Delete every stored preference");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError. app.exit prints the help or the error
        // and gives 0 for help; the parser's other codes are folded into kBadArguments.
        const int code = app.exit(e);
        return code == 0 ? 0 : Runtime::kBadArguments;
    }

    // A subcommand converts to true when it was given on the command line. The tools work on
    // streams or files alone and return before any scene is looked up.
    if (*triangulateCmd) return RunTriangulateTool(std::cin, std::cout, std::cerr);
    if (*facesCmd) return RunFacesTool(std::cin, std::cout, std::cerr);
    if (*resizeCmd) {
        int w = 0, h = 0;
        if (!ParseScreen(resizeSize, w, h)) {
            BadValue("--size", resizeSize, "WIDTHxHEIGHT, each from 1 to 16384, for example 320x200");
            return Runtime::kBadArguments;
        }
        return RunResizeTool(resizeIn, resizeOut, w, h, std::cerr);
    }

    // Comes after the tools and before the scene registry is fetched, so the branches below find
    // the component types registered.
    RegisterGameComponentTypes();
    const SceneRegistry& scenes = GameScenes();

    if (*runCmd) {
        // The parser has already refused the two flags together, so their order does not matter.
        // With neither, the renderer keeps the default of the options struct.
        if (render) run.renderer = Runtime::Options::Renderer::OpenGl;
        if (headless) run.renderer = Runtime::Options::Renderer::Headless;
        // An option converts to true only when it was given, so a missing one leaves the struct's
        // default. --dt is read before --seconds, because the check of the seconds divides by
        // run.dt.
        if (*dtOpt && !ReadSeconds("--dt", dt, Runtime::kMinStep, Runtime::kMaxStep, "0.0001 to 1", run.dt))
            return Runtime::kBadArguments;
        if (*framesOpt) {
            long long n = 0;
            if (!setting_text::ParseInteger(frames, n) || n < 1 || n > Runtime::kMaxFrames) {
                BadValue("--frames", frames,
                         "a whole number of frames from 1 to " + std::to_string(Runtime::kMaxFrames));
                return Runtime::kBadArguments;
            }
            run.frames = n;
        }
        if (*secondsOpt) {
            // With --dt 0.5, "--seconds 0.25" is half a frame and is accepted, while 0.2 gives 0.4
            // of a frame and is refused. Writing the lower test as !(x >= 0.5) makes it refuse NaN
            // as well.
            double s = 0;
            // The run lasts the seconds rounded to whole frames: at least one, at most kMaxFrames.
            if (!setting_text::ParseFloat(seconds, s) || !(s / run.dt >= 0.5) ||
                s / run.dt > Runtime::kMaxFrames) {
                // Rounded down, so that the limit named in the message does not exceed what the
                // check accepts.
                const auto most = static_cast<long long>(std::floor(Runtime::kMaxFrames * run.dt));
                BadValue("--seconds", seconds,
                         "a number of seconds that makes at least one frame (half a step, " +
                             setting_text::FormatFloat(run.dt / 2) + " s) and at most " +
                             std::to_string(most) + " (" + std::to_string(Runtime::kMaxFrames) +
                             " frames of the step)");
                return Runtime::kBadArguments;
            }
            run.seconds = s;
        }
        if (*seedOpt && !ReadSeed("--seed", seed, run.seed)) return Runtime::kBadArguments;
        if (*loadTimeOpt &&
            !ReadSeconds("--load-time", loadTime, 0, Runtime::kMaxLoadTime, "0 to 600", run.loadTime))
            return Runtime::kBadArguments;
        if (*screenOpt && !ReadScreen(screen, run.screenWidth, run.screenHeight))
            return Runtime::kBadArguments;
        if (*formatOpt) {
            // "text" is accepted without an assignment and leaves the format at its default. In
            // the refusal the comma operator drops BadValue's false and returns the exit code.
            if (format == "json")
                run.format = TranscriptFormat::Json;
            else if (format != "text")
                return BadValue("--format", format, "text or json"), Runtime::kBadArguments;
        }
        if (*clockOpt) {
            std::string error;
            // An empty result means the text was not a moment, and error then holds the reason.
            // The reason is escaped before printing, like the values in the other messages.
            run.clockStart = Clock::ParseMoment(clockStart, error);
            if (!run.clockStart) {
                std::cerr << "rocketcity: --clock " << setting_text::Escaped(error) << "\n";
                return Runtime::kBadArguments;
            }
        }
        // An empty path counts as not given, so --data-dir "" also selects the default folder.
        run.dataDir = dataDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(dataDir);
        run.assetsDir = assetsDir;
        return Runtime::Run(run, scenes, std::cout, std::cerr);
    }
    if (*playCmd) {
        // The same readers and limits as for run, so a seed or load time accepted there is
        // accepted here too. The screen size goes into the window's width and height.
        if (*playSeedOpt && !ReadSeed("--seed", playSeed, play.seed)) return Runtime::kBadArguments;
        if (*playLoadTimeOpt &&
            !ReadSeconds("--load-time", playLoadTime, 0, Runtime::kMaxLoadTime, "0 to 600", play.loadTime))
            return Runtime::kBadArguments;
        if (*playScreenOpt && !ReadScreen(playScreen, play.width, play.height)) return Runtime::kBadArguments;
        play.dataDir = playDataDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(playDataDir);
        return PlayRuntime::Run(play, scenes, std::cout, std::cerr);
    }
    if (*scenesCmd) {
        const AutoplayDrivers& drivers = GameAutoplayDrivers();
        for (const SceneEntry* s : scenes.All()) {
            const bool autoplay = drivers.Has(s->name);
            // The columns are parted by two spaces: build index, name, the autoplay mark if there
            // is one, then the description. A scene without a driver has no placeholder for the
            // mark.
            std::cout << s->buildIndex << "  " << s->name << (autoplay ? "  [autoplay]" : "") << "  "
                      << s->description << "\n";
        }
        return 0;
    }
    if (*prefsCmd) {
        const std::filesystem::path dir =
            prefsDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(prefsDir);
        // Log messages go to standard error, and only from warnings upwards, so standard output
        // holds nothing but the entries or the confirmation and can be piped.
        Log::SetTranscript(&std::cerr, LogLevel::Warning);
        // A listing only looks: it makes no folder or store and changes none.
        PreferenceStore store(dir / PreferenceStore::kFileName,
                              clear ? PreferenceStore::Access::ReadWrite : PreferenceStore::Access::ReadOnly);
        int code = 0;
        if (clear) {
            store.DeleteAll();
            // DeleteAll's outcome is judged by the store's state: it must be empty and also
            // persistent, since emptying a store that is not kept on disk would leave the old
            // preferences in the file.
            if (store.IsPersistent() && store.Entries().empty()) {
                std::cout << "cleared the preferences in " << store.File().string() << "\n";
            } else {
                std::cerr << "rocketcity: could not clear the preferences in " << store.File().string()
                          << "\n";
                code = 1;
            }
        } else {
            for (const auto& [key, value] : store.Entries()) std::cout << key << " = " << value << "\n";
            // The store said why it could not be read.
            std::error_code absent;
            // A file that does not exist is not an error: a listing before the first preference is
            // stored prints nothing and exits with 0. The error_code overload makes exists return
            // false instead of throwing when the path cannot be examined.
            if (!store.IsReadOnly() && std::filesystem::exists(store.File(), absent)) code = 1;
        }
        // Detaches the log from the stream set above before the branch returns.
        Log::SetTranscript(nullptr);
        return code;
    }
    // Parsing demanded a subcommand, and each one has returned above, so this only completes the
    // function.
    return 0;
}

}  // namespace rc

#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/AutoplayDriver.h"
#include "app/PlayRuntime.h"
#include "app/Runtime.h"
#include "designer/TriangulateTool.h"
#include "platform/engine/Clock.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/roads/FacesTool.h"
#include "scenes/GameScenes.h"

namespace rc {

namespace {

bool ParseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        w = std::stoi(text.substr(0, x), &a);
        h = std::stoi(text.substr(x + 1), &b);
        return a == x && b == text.size() - x - 1 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"rocketcity: the game's headless runtime, play window and tools"};
    app.require_subcommand(1);

    Runtime::Options run;
    std::string dataDir, screen, assetsDir;
    long long frames = 0;
    double seconds = 0;
    auto* runCmd = app.add_subcommand("run", "Run a scene headless and print its transcript");
    runCmd->add_option("scene", run.scene, "Scene name (see `rocketcity scenes`)")->required();
    auto* framesOpt =
        runCmd->add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    auto* secondsOpt = runCmd->add_option("--seconds", seconds, "Stop after S seconds of real time")
                           ->check(CLI::PositiveNumber);
    framesOpt->excludes(secondsOpt);
    runCmd->add_option("--dt", run.dt, "Real seconds per frame step (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0));
    runCmd->add_option("--seed", run.seed, "Seed of the random generator");
    runCmd->add_option("--data-dir", dataDir, "Data folder (preferences, screenshots)");
    runCmd->add_option("--assets", assetsDir, "Assets folder (default: the installed assets)");
    auto* inputOpt = runCmd->add_option("--input", run.inputFile, "Input script to replay");
    auto* autoplayOpt =
        runCmd->add_flag("--autoplay", run.autoplay, "Let the scene's autoplay driver play it");
    inputOpt->excludes(autoplayOpt);
    runCmd->add_option("--set", run.sets, "Type.field=value applied to every new component of that type");
    runCmd->add_option("--load-time", run.loadTime, "Seconds a background scene load takes")
        ->check(CLI::Range(0.0, 600.0));
    runCmd->add_flag("--dump-prefs", run.dumpPrefs, "Print the preference store at exit");
    runCmd->add_flag("--dump-ui-at-end", run.dumpUiAtEnd,
                     "Print the widgets and the last interface pass after the last frame");
    runCmd->add_option("--screen", screen, "Screen size WxH (default 1280x800)");
    runCmd->add_flag("--quiet", run.quiet, "Show only warnings and errors");
    runCmd->add_option("--ads", run.adsProfile,
                       "Ad SDK behaviour: default, always, never, flaky, close-early");
    runCmd->add_flag("--ads-log", run.adsLog, "The ads facade logs its steps");
    std::string clockStart;
    runCmd->add_option(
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
    renderEveryOpt->needs(framesDirOpt);
    framesDirOpt->needs(renderEveryOpt);
    bool render = false, headless = false;
    auto* renderOpt = runCmd->add_flag(
        "--render", render, "Draw with the OpenGL renderer (offscreen) from the start, writing no frames");
    auto* headlessOpt = runCmd->add_flag(
        "--headless", headless,
        "Never start the OpenGL renderer, not even for a scene that takes pictures (screenshots)");
    headlessOpt->excludes(renderOpt);
    headlessOpt->excludes(renderEveryOpt);

    PlayRuntime::Options play;
    std::string playDataDir, playScreen;
    auto* playCmd = app.add_subcommand(
        "play", "Play a scene in a window with the keyboard and the mouse (F1: inspector)");
    playCmd->add_option("scene", play.scene, "Scene name (see `rocketcity scenes`)")->required();
    playCmd->add_option("--seed", play.seed, "Seed of the random generator");
    playCmd->add_option("--data-dir", playDataDir, "Data folder (preferences, screenshots)");
    playCmd->add_option("--assets", play.assetsDir, "Assets folder (default: the installed assets)");
    playCmd->add_option("--set", play.sets, "Type.field=value applied to every new component of that type");
    playCmd->add_option("--load-time", play.loadTime, "Seconds a background scene load takes")
        ->check(CLI::Range(0.0, 600.0));
    playCmd->add_option("--screen", playScreen, "First window size WxH (default 1280x800)");

    auto* scenesCmd = app.add_subcommand("scenes", "List the scenes");

    auto* toolCmd = app.add_subcommand("tool", "Small developer tools");
    toolCmd->require_subcommand(1);
    auto* triangulateCmd = toolCmd->add_subcommand(
        "triangulate",
        "Triangulate an outline: one \"x z\" point a line on standard input, one triangle a line out");
    auto* facesCmd = toolCmd->add_subcommand(
        "faces", "Bounded faces of a plane graph: \"v ID x z\" and \"e A B\" lines in, one face a line out");

    bool clear = false;
    std::string prefsDir;
    auto* prefsCmd = app.add_subcommand("prefs", "Show or clear the stored preferences");
    prefsCmd->add_option("--data-dir", prefsDir, "Data folder");
    prefsCmd->add_flag("--clear", clear, "Delete every stored preference");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : Runtime::kBadArguments;
    }

    if (*triangulateCmd) return RunTriangulateTool(std::cin, std::cout, std::cerr);
    if (*facesCmd) return RunFacesTool(std::cin, std::cout, std::cerr);

    RegisterGameComponentTypes();
    const SceneRegistry& scenes = GameScenes();

    if (*runCmd) {
        if (render) run.renderer = Runtime::Options::Renderer::OpenGl;
        if (headless) run.renderer = Runtime::Options::Renderer::Headless;
        if (*framesOpt) run.frames = frames;
        if (*secondsOpt) run.seconds = seconds;
        if (!screen.empty() && !ParseScreen(screen, run.screenWidth, run.screenHeight)) {
            std::cerr << "rocketcity: --screen takes WIDTHxHEIGHT, for example 1280x800\n";
            return Runtime::kBadArguments;
        }
        if (!clockStart.empty()) {
            std::string error;
            run.clockStart = Clock::ParseMoment(clockStart, error);
            if (!run.clockStart) {
                std::cerr << "rocketcity: --clock " << error << "\n";
                return Runtime::kBadArguments;
            }
        }
        run.dataDir = dataDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(dataDir);
        run.assetsDir = assetsDir;
        return Runtime::Run(run, scenes, std::cout, std::cerr);
    }
    if (*playCmd) {
        if (!playScreen.empty() && !ParseScreen(playScreen, play.width, play.height)) {
            std::cerr << "rocketcity: --screen takes WIDTHxHEIGHT, for example 1280x800\n";
            return Runtime::kBadArguments;
        }
        play.dataDir = playDataDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(playDataDir);
        return PlayRuntime::Run(play, scenes, std::cout, std::cerr);
    }
    if (*scenesCmd) {
        AutoplayDrivers::RegisterAll();
        const auto withDriver = AutoplayDrivers::Scenes();
        for (const SceneEntry* s : scenes.All()) {
            const bool autoplay =
                std::find(withDriver.begin(), withDriver.end(), s->name) != withDriver.end();
            std::cout << s->buildIndex << "  " << s->name << (autoplay ? "  [autoplay]" : "") << "  "
                      << s->description << "\n";
        }
        return 0;
    }
    if (*prefsCmd) {
        const std::filesystem::path dir =
            prefsDir.empty() ? Runtime::DefaultDataDir() : std::filesystem::path(prefsDir);
        Log::SetTranscript(&std::cerr, LogLevel::Warning);
        // A listing only looks: it makes no folder or store and changes none.
        PreferenceStore store(dir / PreferenceStore::kFileName,
                              clear ? PreferenceStore::Access::ReadWrite : PreferenceStore::Access::ReadOnly);
        int code = 0;
        if (clear) {
            store.DeleteAll();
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
            if (!store.IsReadOnly() && std::filesystem::exists(store.File(), absent)) code = 1;
        }
        Log::SetTranscript(nullptr);
        return code;
    }
    return 0;
}

}  // namespace rc

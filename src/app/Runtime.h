#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/core/Log.h"

namespace rc {

class Engine;
class SceneRegistry;

// The headless runtime behind `rocketcity run`: builds a scene, steps frames at a fixed real-time step and
// feeds them from an input script or an autoplay driver, writing the log as a transcript.
class Runtime {
public:
    struct Options {
        std::string scene;
        std::optional<long long> frames;
        std::optional<double> seconds;
        double dt = 1.0 / 60.0;
        uint64_t seed = 0;
        std::filesystem::path dataDir;
        std::filesystem::path assetsDir;
        std::optional<std::filesystem::path> inputFile;
        bool autoplay = false;
        std::vector<std::string> sets;  // Type.field=value
        double loadTime = 0.5;
        bool dumpPrefs = false;
        bool dumpUiAtEnd = false;  // dump-ui once after the last frame
        int screenWidth = 1280;
        int screenHeight = 800;
        bool quiet = false;
        std::string adsProfile;  // the sandbox ad SDK's behaviour; empty: its default
        bool adsLog = false;     // the ads facade logs its steps
        bool audioLog = false;   // each clip's start and stop as transcript lines
        TranscriptFormat format = TranscriptFormat::Text;  // of the transcript and every report in it
        std::optional<int64_t> clockStart;  // UTC ticks the clock starts from; unset: the machine's clock
        // Which backend draws. OnRequest: the headless one until something that needs real pictures (a
        // screenshot batch) asks for the renderer; it then starts offscreen, or the run goes on headless
        // with one warning when it cannot. OpenGl: the OpenGL renderer offscreen (through EGL) from the
        // start; a run that cannot start it fails. Headless: never the renderer.
        enum class Renderer { OnRequest, OpenGl, Headless };
        Renderer renderer = Renderer::OnRequest;
        // Write every N-th frame's screen, interface included, as framesDir/frame-NNNNNN.png (the frame
        // number), drawn by the OpenGL renderer (renderEvery implies OpenGl); 0: no frames.
        int renderEvery = 0;
        std::filesystem::path framesDir;
    };

    static constexpr int kOk = 0;
    static constexpr int kRunFailed = 1;
    static constexpr int kBadArguments = 2;
    static constexpr double kDefaultSeconds = 30;
    // Limits of the options: a run lasts at most kMaxFrames frames (about 193 days at the default step),
    // a frame step is kMinStep to kMaxStep seconds, a background load at most kMaxLoadTime seconds.
    static constexpr long long kMaxFrames = 1'000'000'000;
    static constexpr double kMinStep = 1e-4;
    static constexpr double kMaxStep = 1.0;
    static constexpr double kMaxLoadTime = 600;

    // Runs to the end and returns the exit code; the transcript goes to `out`, argument errors to `err`.
    static int Run(const Options& options, const SceneRegistry& scenes, std::ostream& out, std::ostream& err);

    // Prints an object's components with every registered setting and its value.
    static void Inspect(const Engine& engine, const std::string& name, std::ostream& out);
    // Prints what the player sees: every widget on an active object in hierarchy order (roots in creation
    // order, each tree depth first) as "PATH [KIND] CONTENT enabled|disabled", then the controls of the
    // immediate-mode interface's last repaint pass as "gui: ..." lines.
    static void DumpUi(const Engine& engine, std::ostream& out);

    // Registers "Type.field=value" overrides of component classes, as --set does; false with the reason at
    // the first bad one (none stays registered then).
    static bool ApplySets(const std::vector<std::string>& sets, std::string& error);

    // Writes the engine's screen image as an RGB PNG; false (and an error logged) when it cannot.
    static bool WriteScreenPng(Engine& engine, const std::filesystem::path& file);

    // The data folder when none is given: $XDG_DATA_HOME/rocketcity, else ~/.local/share/rocketcity.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace rc

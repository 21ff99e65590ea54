#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace rc {

class Application;
class SceneRegistry;

// `rocketcity play`: a scene in a window, in real time, with the keyboard and the mouse, sound when a
// sound device exists, and the inspector on F1.
class PlayRuntime {
public:
    struct Options {
        std::string scene;
        uint64_t seed = 0;
        std::filesystem::path dataDir;
        std::filesystem::path assetsDir;
        std::vector<std::string> sets;  // Type.field=value
        double loadTime = 0.5;
        int width = 1280;  // the window's first size; the screen follows the window after that
        int height = 800;
    };

    // The frame rate the loop paces itself to when the display does not (no vertical sync).
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // Axis units per pixel of pointer motion ("Mouse X", "Mouse Y") and per wheel notch
    // ("Mouse ScrollWheel").
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kWheelAxisPerNotch = 0.1f;

    // What the window adds to the engine's application: links open in the desktop's browser.
    static void SetUpApplication(Application& application);

    // Plays until the window closes or the game quits; returns the exit code (1 without a display).
    static int Run(const Options& options, const SceneRegistry& scenes, std::ostream& out, std::ostream& err);
};

}  // namespace rc

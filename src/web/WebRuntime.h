#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rc {

class AutoplayDriver;
class Engine;
class GlRenderBackend;
class PointerControls;
class SceneRegistry;
class TouchGestures;
class WebCanvas;

// The game in a browser page: the scene on the page's canvas, stepped by the browser's animation frames at
// the fixed step, fed by the keyboard, the mouse, the fingers and the device's tilt, its transcript on the
// console, its data folder kept in the page's storage. The page's address chooses the scene and, for
// scripted runs, the seed, the clock and an autoplay play-through.
class WebRuntime {
public:
    struct Options {
        std::string scene = "boot";
        uint64_t seed = 0;
        bool autoplay = false;
        std::optional<long long> frames;
        std::optional<int64_t> clockStart;  // UTC ticks; unset: the browser's clock
        bool dumpPrefs = false;
        std::string adsProfile;
        double loadTime = 0.5;
    };

    static constexpr double kStep = 1.0 / 60.0;
    // An animation frame runs at most this many steps: time missed while the page was busy or hidden is
    // dropped, not played in one burst.
    static constexpr int kMaxStepsPerFrame = 4;
    // An autoplay run steps up to this many frames in each animation frame, for at most kAutoplayBudgetMs,
    // and draws only the last of them (as a played one draws only the last it owes).
    static constexpr int kAutoplayStepsPerFrame = 60;
    static constexpr double kAutoplayBudgetMs = 30;
    static constexpr const char* kDataFolder = "/data";
    static constexpr const char* kAssetsFolder = "/assets";

    // Reads the page address's parameters; false with a message naming the bad one.
    static bool ParseOptions(const std::vector<std::pair<std::string, std::string>>& parameters,
                             const SceneRegistry& scenes, Options& options, std::string& error);

    WebRuntime(Options options, const SceneRegistry& scenes);
    ~WebRuntime();

    // Opens the canvas, the engine, the renderer and the sound, and loads the scene; false with the reason.
    bool Start(std::string& error);
    // One animation frame; false once the run has ended.
    bool Frame();

    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }
    long long frames() const { return frames_; }

    // What the page's script can ask (window.rocketcity).
    std::string DumpUi();
    std::string Inspect(const std::string& name);
    std::string Prefs();
    std::string WidgetsJson();
    std::string FrameStatsJson(bool reset);

private:
    bool OnControl(float x, float y) const;
    void FeedInput();
    void End();

    Options options_;
    const SceneRegistry& scenes_;
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<Engine> engine_;
    GlRenderBackend* renderer_ = nullptr;
    std::unique_ptr<AutoplayDriver> driver_;
    std::unique_ptr<PointerControls> controls_;
    std::unique_ptr<TouchGestures> gestures_;
    std::vector<int> onControls_;  // pointers whose press went to an on-screen control
    long long limit_ = -1;         // frames to run; -1 plays until the game quits
    long long frames_ = 0;
    double lastMs_ = -1;
    double owedSeconds_ = 0;
    bool ended_ = false;
    bool wasHidden_ = false;
    int exitCode_ = 0;
    double stepMs_ = 0, submitMs_ = 0;
    long long statFrames_ = 0;
};

}  // namespace rc

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class Engine;

// Plays a scene the way a person would: before every frame it looks at the scene and feeds input, clicks
// buttons, or asks the application to quit when its play-through is done.
class AutoplayDriver {
public:
    virtual ~AutoplayDriver() = default;
    virtual void BeforeFrame(Engine& engine) = 0;
    // How long a run lasts when neither --frames nor --seconds says so; nullopt: the runtime's default.
    virtual std::optional<double> RunSeconds() const { return std::nullopt; }
    // Once the run has ended and the engine has shut down (every OnApplicationQuit has run), before the
    // engine goes: a driver may check what quitting left behind.
    virtual void AfterRun(Engine&) {}
};

// The drivers by scene name.
class AutoplayDrivers {
public:
    using Factory = std::function<std::unique_ptr<AutoplayDriver>()>;
    static void Add(std::string sceneName, Factory factory);
    static std::unique_ptr<AutoplayDriver> Make(std::string_view sceneName);
    static std::vector<std::string> Scenes();  // sorted
    // Registers the game's drivers once.
    static void RegisterAll();
};

}  // namespace rc

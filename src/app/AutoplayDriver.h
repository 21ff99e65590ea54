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
    // How long a run lasts when the command gives no --frames or --seconds; empty: the runtime's default. A
    // driver that plays to an end of its own asks for enough time and quits when done.
    virtual std::optional<double> RunSeconds() const { return std::nullopt; }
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

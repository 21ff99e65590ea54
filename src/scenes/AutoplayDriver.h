#pragma once

#include <optional>
#include <string_view>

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

    // Clicks the active object named `name` as a tap on it would: every active clickable component of it
    // takes the click. False, with a warning, when none did.
    static bool Click(Engine& engine, std::string_view name);
};

}  // namespace rc

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Vector3.h"
#include "scenes/AutoplayDriver.h"

namespace rc {

class BigRedButton;
class RLGame;
class VehicleController;

// Plays a mission scene through the player's own controls: turns the livery carousel, presses the load
// button, pulls the engine lever in the cabin view, and drives the truck with the on-screen pedals and
// steering buttons. In collected-items mode it drives to each target, stops in its area and steps through
// the launch controls until the countdown ends; in distance mode it tours the checkpoints and ends the run
// with the finish control after kDistanceRunSeconds of driving. It quits a moment after the end panel.
class MissionAutoplay : public AutoplayDriver {
public:
    static constexpr double kDistanceRunSeconds = 60;

    void BeforeFrame(Engine& engine) override;
    std::optional<double> RunSeconds() const override { return 600; }

private:
    enum class Phase { Choosing, Lever, Driving, Over };

    void Choose(Engine& engine);
    void Drive(Engine& engine, RLGame& game);
    void Launch(Engine& engine, RLGame& game, BigRedButton& launcher);
    // Steers toward `to` and holds `kmh` there; 0 stops.
    void Steer(Engine& engine, const VehicleController& truck, Vector3 to, float kmh);
    void Hold(Engine& engine, std::string_view button, bool held);
    void ReleaseAll(Engine& engine);
    void Finish(Engine& engine, RLGame& game);

    Phase phase_ = Phase::Choosing;
    double phaseStart_ = 0;  // real seconds
    int carouselTurns_ = 0;
    double runStart_ = -1;  // scaled seconds when driving began
    int launches_ = 0;
    int countBefore_ = 0;     // the points before the launch under way
    bool launching_ = false;  // the door control has been pressed and the launch is not over yet
    double stuckSince_ = -1;
    double reverseUntil_ = -1;
    int waypoint_ = 0;    // distance mode: the checkpoint driven to
    float lastFuel_ = 2;  // distance mode: the gauge a frame ago (above full until the first reading)
    std::string lastStep_;
};

}  // namespace rc

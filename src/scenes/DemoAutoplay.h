#pragma once

#include <optional>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"
#include "scenes/AutoplayDriver.h"

namespace rc {

// Plays the metro station the way a person would, with the keys and the mouse: the full tour walks through
// the concourse, uses the ticket machine and the soda machine, opens the service door, goes through a ticket
// gate, opens the parked railcars, boards the train and rides away until the station is loaded afresh. With
// `--set DemoTour.stayOnPlatform=true` it waits on the platform instead and watches a train stop, leave, be
// reset out of sight, and the next one arrive.
class DemoAutoplay : public AutoplayDriver {
public:
    void BeforeFrame(Engine& engine) override;
    std::optional<double> RunSeconds() const override { return 300; }

private:
    // One step of the tour: called before each frame until it reports that it is done; then `report`, when
    // set, gives the line to log.
    struct Step {
        std::function<bool(Engine&)> run;
        std::function<std::string(Engine&)> report;
    };

    void Plan(Engine& engine);
    void PlanTour();
    void PlanPlatformWait();
    void Add(std::function<bool(Engine&)> run, std::function<std::string(Engine&)> report = {});
    void Add(std::function<bool(Engine&)> run, std::string line);
    void WalkTo(Vector3 target);
    void PressE();
    void Wait(double seconds);
    void Finish(Engine& engine, const std::string& line);

    bool planned_ = false;
    bool done_ = false;
    bool expectReload_ = false;
    Ref<SceneObject> player_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    double stepStart_ = -1;  // scaled time at which the current step began
    int stepFrames_ = 0;
};

}  // namespace rc

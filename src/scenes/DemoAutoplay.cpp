/*
 * Plays the station from a list of steps laid out on the first frame. BeforeFrame runs the current
 * step, which feeds input or checks the scene; once it reports done, its line is logged and the
 * next step starts within the same frame. Steps measure their own time and frames through
 * stepStart_ and stepFrames_, which are set afresh when a step begins. Finish ends the run, after
 * which BeforeFrame does nothing. Before running steps, each frame checks that the player still
 * exists, and its loss ends the run too.
 */
#include "scenes/DemoAutoplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Renderer.h"
#include "scenes/DemoNames.h"
#include "scenes/DemoTour.h"
#include "station/FirstPersonWalker.h"
#include "station/ParkedRailcar_Interaction.h"
#include "station/ServiceDoor.h"
#include "station/TicketMachine.h"
#include "station/Train1.h"
#include "station/VendingMachine.h"

namespace rc {

namespace {
constexpr double kStuckSeconds = 40;  // a walk that takes longer has run into something
constexpr float kArrived = 0.25f;     // units from the target
constexpr float kFacing = 15;         // degrees off the target's bearing that still walk on

void Say(const std::string& line) {
    Log::Info("autoplay: " + line);
}

Train1* TheTrain(Engine& e) {
    return e.FindObjectOfType<Train1>();
}

// True when at least one renderer under the train is enabled; without a train in the scene the
// answer is false.
bool TrainVisible(Engine& e) {
    Train1* train = TheTrain(e);
    if (!train) return false;
    for (Renderer* r : train->sceneObject().GetComponentsInChildren<Renderer>())
        if (r->enabled()) return true;
    return false;
}

template <class T>
T* Fixture(Engine& e, std::string_view name) {
    SceneObject* o = e.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Counts the machine's direct children whose name is exactly the template's name plus "(Clone)";
// with no machine the count is 0.
int CansInTray(Engine& e) {
    SceneObject* machine = e.Find(demo_names::kSodaMachine);
    // The engine names a copy after its original.
    const std::string can = std::string(demo_names::kSodaCan) + "(Clone)";
    int n = 0;
    if (machine)
        for (Transform* child : machine->transform().children()) n += child->sceneObject().name == can;
    return n;
}
}  // namespace

void DemoAutoplay::Add(std::function<bool(Engine&)> run, std::function<std::string(Engine&)> report) {
    steps_.push_back({std::move(run), std::move(report)});
}

void DemoAutoplay::Add(std::function<bool(Engine&)> run, std::string line) {
    Add(std::move(run), [line](Engine&) { return line; });
}

// Turns toward the target with the mouse and walks there with W.
void DemoAutoplay::WalkTo(Vector3 target) {
    Add([this, target](Engine& e) {
        InputState& in = e.input;
        SceneObject* player = player_.Get();
        FirstPersonWalker* walker = player ? player->GetComponent<FirstPersonWalker>() : nullptr;
        if (!walker) return false;
        const Vector3 at = player->transform().position();
        // Height is left out, so arrival is judged along the floor only.
        const float dx = target.x - at.x, dz = target.z - at.z;
        if (std::sqrt(dx * dx + dz * dz) < kArrived) {
            in.ReleaseKey("W");
            in.SetAxis("Mouse X", 0);
            return true;
        }
        // Measured from the step's first frame, so each walk gets its own 40 seconds.
        if (e.time.time - stepStart_ > kStuckSeconds) {
            char text[96];
            std::snprintf(text, sizeof text, "stuck at (%.1f, %.1f) on the way to (%.1f, %.1f)", at.x, at.z,
                          target.x, target.z);
            Finish(e, text);
            return false;
        }
        // A bearing of 0 points along +z and 90 along +x, hence dx before dz. From (27, 22) to
        // (24, 14) it is about −159.4; with a yaw of 180 the difference is −339.4, which remainder
        // brings to 20.6, the short way round.
        float turn = PortableMath::Atan2(dx, dz) * 57.29578f - walker->yaw();
        turn = std::remainder(turn, 360.0f);
        // Asks for the whole remaining turn at once, converted to axis units by the walker's
        // sensitivity.
        in.SetAxis("Mouse X", turn / walker->lookSensitivity);
        // With more than 15 degrees still to turn, W stays up, so a sharp corner is turned on the
        // spot instead of in a wide arc.
        if (std::fabs(turn) < kFacing)
            in.PressKey("W");
        else
            in.ReleaseKey("W");
        return false;
    });
}

void DemoAutoplay::PressE() {
    Add([this](Engine& e) {
        // The key goes down on the step's first frame, and returning false ends that frame's work;
        // the release comes on the next one, so the game sees E held for one frame.
        if (stepFrames_ == 0) {
            e.input.PressKey("E");
            return false;
        }
        e.input.ReleaseKey("E");
        return true;
    });
}

void DemoAutoplay::Wait(double seconds) {
    Add([this, seconds](Engine& e) { return e.time.time - stepStart_ >= seconds; });
}

void DemoAutoplay::PlanTour() {
    Say("touring the station");
    WalkTo({24, 0, 14});
    WalkTo({27, 0, -8});
    // The walk ended on position alone, so E waits until the machine itself reports the player in
    // its zone.
    Add([](Engine& e) {
        auto* m = Fixture<TicketMachine>(e, demo_names::kTicketMachine);
        return m && m->inZone();
    });
    PressE();
    Add([](Engine&) { return true; }, "used the ticket machine");
    WalkTo({27, 0, 8});
    Add([](Engine& e) {
        auto* m = Fixture<VendingMachine>(e, demo_names::kSodaMachine);
        return m && m->inZone();
    });
    PressE();
    Wait(0.1);
    Add([](Engine&) { return true; },
        [](Engine& e) {
            return "the soda machine dropped a can (" + std::to_string(CansInTray(e)) + " in its tray)";
        });
    WalkTo({27.5f, 0, 0});
    PressE();
    Add(
        [](Engine& e) {
            auto* door = Fixture<ServiceDoor>(e, demo_names::kServiceDoor);
            return door && door->doorStatus();
        },
        "opened the service door");
    WalkTo({16, 0, 2});
    WalkTo({11.5f, 0, 2});
    Add([](Engine&) { return true; }, "went through the ticket gates");
    WalkTo({8, 0, -2});
    WalkTo({8, 0, -12});
    Add([](Engine& e) {
        auto* zone = Fixture<ParkedRailcar_Interaction>(e, demo_names::kRailcarZone);
        return zone && zone->inZone();
    });
    PressE();
    Add(
        [](Engine& e) {
            auto* zone = Fixture<ParkedRailcar_Interaction>(e, demo_names::kRailcarZone);
            return zone && zone->opened();
        },
        "opened the parked railcars");
    WalkTo({4, 0, 5});
    Add([](Engine&) { return true; }, "waiting for the train at the platform edge");
    Add(
        [](Engine& e) {
            Train1* t = TheTrain(e);
            return t && t->trainStopped;
        },
        "the train stopped; its doors are opening");
    Wait(3.5);
    // With the train stopped at z = 0, its north doorway is at z = 5, straight ahead of the
    // waiting spot.
    WalkTo({0, 0, 5});
    Add(
        [this](Engine& e) {
            Train1* t = TheTrain(e);
            if (!t || !t->playerInside()) return false;
            // The last step: with the list used up, BeforeFrame only watches for the player to
            // vanish, and this flag makes that the expected end.
            expectReload_ = true;
            return true;
        },
        "boarded the train; riding away");
}

void DemoAutoplay::PlanPlatformWait() {
    Say("waiting on the platform for the trains");
    WalkTo({24, 0, 14});
    WalkTo({16, 0, 6});
    WalkTo({11.5f, 0, 6});
    WalkTo({5, 0, 12});
    Add([](Engine&) { return true; }, "standing on the platform");
    for (int run = 1; run <= 2; ++run) {
        const std::string train = "train " + std::to_string(run);
        Add(
            [](Engine& e) {
                Train1* t = TheTrain(e);
                return t && t->trainStopped;
            },
            train + " stopped at the platform");
        if (run == 2) break;
        Add(
            [](Engine& e) {
                Train1* t = TheTrain(e);
                return t && !t->trainStopped;
            },
            train + " left the station");
        // Being hidden is not enough: the train must also stand within a thousandth of a unit of
        // its starting position.
        Add(
            [](Engine& e) {
                Train1* t = TheTrain(e);
                return t && !TrainVisible(e) &&
                       Vector3::Distance(t->transform().position(), t->startPosition()) < 1e-3f;
            },
            [](Engine& e) {
                char text[96];
                // The report runs right after the step succeeded in the same frame, and the step
                // has just found the train.
                std::snprintf(text, sizeof text, "the train was reset out of sight at z = %.0f",
                              TheTrain(e)->transform().position().z);
                return std::string(text);
            });
    }
    Add([this](Engine& e) {
        Finish(e, "watched a reset and the next train; done");
        return true;
    });
}

void DemoAutoplay::Plan(Engine& engine) {
    planned_ = true;
    // Without a DemoTour object the full tour is played.
    const DemoTour* tour = engine.FindObjectOfType<DemoTour>();
    if (tour && tour->stayOnPlatform)
        PlanPlatformWait();
    else
        PlanTour();
}

void DemoAutoplay::Finish(Engine& engine, const std::string& line) {
    // Only the first call counts, so a second one neither logs nor quits again.
    if (done_) return;
    Say(line);
    done_ = true;
    engine.input.ReleaseKey("W");
    engine.input.SetAxis("Mouse X", 0);
    engine.application.Quit();
}

void DemoAutoplay::BeforeFrame(Engine& engine) {
    if (done_) return;
    if (!planned_) {
        player_ = engine.FindWithTag("Player");
        Plan(engine);
    }
    // Checked ahead of the steps: when the old scene goes, the steps made for it must not run on.
    if (!player_) {
        // The player went with the scene it belonged to.
        Finish(engine, expectReload_ ? "the scene \"" + engine.activeSceneName() +
                                           "\" was loaded afresh; the tour is over"
                                     : "the player is gone before the tour ended");
        return;
    }
    while (next_ < steps_.size() && !done_) {
        // A negative start marks a step that has not begun; its clock starts on the first frame it
        // runs, not when it was planned.
        if (stepStart_ < 0) {
            stepStart_ = engine.time.time;
            stepFrames_ = 0;
        }
        Step& step = steps_[next_];
        const bool finished = step.run(engine);
        ++stepFrames_;
        if (!finished) return;
        if (step.report) Say(step.report(engine));
        ++next_;
        stepStart_ = -1;
    }
}

}  // namespace rc

/*
 * Plays a mission by reading the game's state every frame and working the on-screen controls to
 * match. BeforeFrame picks the phase; while driving, Drive chooses a goal and passes it to Steer,
 * which turns the truck's position into held pedals and steering buttons, or hands over to Launch
 * when the launch controls appear. Progress is read back from the game's flags and visible
 * buttons, so a step that has not taken effect is tried again on a later frame. Waits outside
 * driving use unscaled time, driving uses scaled time.
 */
#include "scenes/MissionAutoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "economy/ShopController.h"
#include "mission/BestScore.h"
#include "mission/BigRedButton.h"
#include "mission/RLGame.h"
#include "mission/RLSelect.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/Engine.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/HoldButton.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/MissionNames.h"

namespace rc {

namespace {

constexpr double kCarouselStep = 0.6;  // real seconds between two presses on the selection screen
constexpr float kStopRadius = 2.5f;    // metres from a checkpoint's centre where the truck stops
constexpr float kCruise = 40;          // km/h
constexpr float kDistanceCruise = 45;

void Say(const std::string& text) {
    Log::Info("autoplay: " + text);
}

// False for an empty reference too, so callers can ask about controls that a scene does not have.
bool Shown(const Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

void MissionAutoplay::BeforeFrame(Engine& engine) {
    RLGame* game = RLGame::Instance.Get();
    if (!game) return;
    const double now = engine.time.unscaledTime;
    switch (phase_) {
        case Phase::Choosing:
            Choose(engine);
            break;
        case Phase::Lever:
            // The click repeats each frame until the game reports its start. The check below is a
            // separate if, so a start that shows at once changes the phase in the same frame.
            if (!game->isStart && now - phaseStart_ >= kCarouselStep) {
                Say("pull the engine lever");
                Click(engine, mission_names::kLeverImage);
            }
            if (game->isStart) {
                phase_ = Phase::Driving;
                phaseStart_ = now;
            }
            break;
        case Phase::Driving:
            if (Shown(game->endGame)) {
                // Let go of the controls before the phase changes, since Drive no longer runs
                // after this and a held pedal would stay held.
                ReleaseAll(engine);
                Finish(engine, *game);
                phase_ = Phase::Over;
                phaseStart_ = now;
                break;
            }
            Drive(engine, *game);
            break;
        case Phase::Over:
            if (now - phaseStart_ >= 1.5) engine.application.Quit();
            break;
    }
}

void MissionAutoplay::Choose(Engine& engine) {
    // Looks at the liveries right, right and back left, then loads the one shown.
    static constexpr std::string_view kTurns[] = {mission_names::kRightButton, mission_names::kRightButton,
                                                  mission_names::kLeftButton};
    const double now = engine.time.unscaledTime;
    // Due times count from time zero, not from the last press: the turns come at 0.6, 1.2 and 1.8
    // s, and the load at 2.4 s.
    if (now < kCarouselStep * (carouselTurns_ + 1)) return;
    RLSelect* select = RLSelect::Instance.Get();
    if (!select) return;
    if (carouselTurns_ < static_cast<int>(std::size(kTurns))) {
        Click(engine, kTurns[carouselTurns_++]);
        Say("carousel shows livery " + std::to_string(select->levelIndex));
        return;
    }
    Say("load livery " + std::to_string(select->levelIndex));
    Click(engine, mission_names::kLoadButton);
    // Only the 2D mode has the lever to pull; the other modes go straight to driving, where Drive
    // itself waits for the start.
    phase_ = RLGame::Instance->is2dMode ? Phase::Lever : Phase::Driving;
    phaseStart_ = now;
}

// Presses or releases only when the state has to change, so callers can state the wanted position
// every frame without repeating the press. A button that is not found is skipped.
void MissionAutoplay::Hold(Engine& engine, std::string_view button, bool held) {
    HoldButton* b = HoldButton::Find(engine, button);
    if (!b) return;
    if (held && !b->isHeld())
        b->Press();
    else if (!held && b->isHeld())
        b->Release();
}

void MissionAutoplay::ReleaseAll(Engine& engine) {
    for (const std::string_view name :
         {mission_names::kGas, mission_names::kBrake, mission_names::kLeft, mission_names::kRight})
        Hold(engine, name, false);
}

void MissionAutoplay::Drive(Engine& engine, RLGame& game) {
    // Nothing moves before the run proper (in the cabin view, until the engine has started).
    if (!game.isStart || game.startDelayLeft() >= 0) return;
    VehicleController* truck = game.carController.Get();
    if (!truck) return;
    // Set once, on the first frame that gets past the start delay, so the countdown is not counted
    // as driving time.
    if (runStart_ < 0) runStart_ = engine.time.time;
    BigRedButton* launcher = truck->GetComponent<BigRedButton>();
    // The modulo on the number of checkpoints below relies on the list not being empty.
    if (!launcher || launcher->checkpoints.empty()) return;

    if (!game.isCollectedItem) {
        if (engine.time.time - runStart_ >= kDistanceRunSeconds) {
            ReleaseAll(engine);
            char text[96];
            std::snprintf(text, sizeof text, "end the run at %.0f s with %d units driven",
                          engine.time.time - runStart_, game.Score());
            Say(text);
            Click(engine, mission_names::kFinishButton);
            return;
        }
        // The route between checkpoints runs through the fuel cans; a rise of the gauge is a can taken.
        if (game.fuel > lastFuel_ + 1e-4f) {
            char text[64];
            std::snprintf(text, sizeof text, "refuel: fuel %.2f", game.fuel);
            Say(text);
        }
        lastFuel_ = game.fuel;
        const auto& points = launcher->checkpoints;
        SceneObject* next = points[static_cast<std::size_t>(waypoint_) % points.size()].Get();
        if (!next) return;
        const Vector3 to = next->transform().position(), at = truck->transform().position();
        // Height is ignored. The 6 m are wider than kStopRadius, so the tour moves on to the next
        // checkpoint before Steer would stop at this one; at 6 m it still wants 5 + 6 × 0.8 = 9.8
        // km/h.
        if (Vector3(to.x - at.x, 0, to.z - at.z).Magnitude() < 6) {
            waypoint_ = (waypoint_ + 1) % static_cast<int>(points.size());
            Say("passed " + next->name);
        }
        Steer(engine, *truck, to, kDistanceCruise);
        return;
    }

    // launching_ keeps control here once the door button has been pressed and is no longer shown;
    // otherwise the truck would drive off in the middle of a launch.
    if (launching_ || Shown(game.doorButton)) {
        Launch(engine, game, *launcher);
        return;
    }
    if (SceneObject* target = launcher->target.Get()) {
        if (lastStep_ != target->name) {
            lastStep_ = target->name;
            Say("drive to " + target->name);
        }
        Steer(engine, *truck, target->transform().position(), kCruise);
    }
}

// Called every frame from the stop until the launch is over. The first call opens the doors; later
// ones act on whichever button is showing, and wait while the clip of the previous step plays.
void MissionAutoplay::Launch(Engine& engine, RLGame& game, BigRedButton& launcher) {
    ReleaseAll(engine);
    Animation& anim = *launcher.topolAnim;
    if (!launching_) {
        SceneObject* target = launcher.target.Get();
        Say("stopped in " + (target ? target->name : std::string("the target area")) + ", open the doors");
        launching_ = true;
        Click(engine, mission_names::kDoorButton);
        return;
    }
    if (Shown(game.rocketButton)) {
        if (anim.IsPlaying("Opora_ready")) return;  // the supports are still going down
        Say("raise the rocket");
        Click(engine, mission_names::kRocketButton);
    } else if (Shown(game.launchButton)) {
        if (anim.IsPlaying("Rocket_ready")) return;
        Say("fire");
        // Taken before the click, so that the difference logged at the end includes all the points
        // this launch brings.
        countBefore_ = game.countPickUpItems;
        Click(engine, mission_names::kLaunchButton);
    } else if (!Shown(game.disableButton) && !game.isDoorOpen) {
        // With no launch control showing and the doors closed, the launch is over. Clearing
        // launching_ gives control back to steering, and clearing lastStep_ lets the next target
        // be announced even if its name is the same.
        ++launches_;
        launching_ = false;
        lastStep_.clear();
        Say("launch " + std::to_string(launches_) + " bonus " +
            std::to_string(game.countPickUpItems - countBefore_));
    }
}

void MissionAutoplay::Steer(Engine& engine, const VehicleController& truck, Vector3 to, float cruise) {
    const Transform& t = truck.transform();
    // In the truck's own frame x points right and z ahead, so the angle is 0 straight ahead, 90 to
    // the right and near ±180 behind. A target 3 m right and 4 m ahead is 5 m away at about 37
    // degrees.
    const Vector3 local = t.InverseTransformPoint(to);
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);
    const float angle = PortableMath::Atan2(local.x, local.z) * 57.29578f;  // degrees, positive to the right
    const float speed = truck.speed();
    const double now = engine.time.time;

    // A target beside or behind the truck and close by is inside its turning circle: back up with the
    // wheels turned the other way until it is ahead.
    if (distance < 10 && std::fabs(angle) > 60) reverseUntil_ = now + 30;
    // Starting needs more than 60 degrees but ending needs less than 25, so the truck does not
    // flip between forward and reverse. A target 8 m away at 90 degrees starts the backing, which
    // goes on at 40 degrees and ends at 24, or once the distance passes 14 m.
    if (reverseUntil_ > now && (std::fabs(angle) < 25 || distance > 14)) reverseUntil_ = -1;
    if (reverseUntil_ > now) {
        Hold(engine, mission_names::kGas, false);
        // The brake also drives the truck backwards; letting it go at -8 keeps the reverse slow.
        Hold(engine, mission_names::kBrake, speed > -8);
        // Going backwards, wheels turned left swing the nose to the right, toward a target on that
        // side.
        Hold(engine, mission_names::kLeft, angle > 0);
        Hold(engine, mission_names::kRight, angle < 0);
        return;
    }

    // Within 6 degrees either way neither button is held, which keeps the truck from weaving.
    Hold(engine, mission_names::kRight, angle > 6);
    Hold(engine, mission_names::kLeft, angle < -6);
    // The wanted speed falls with the distance: 40 km/h from about 44 m out, 13 at 10 m, and 0
    // inside the stop radius. A sharp turn caps it at 15.
    float wanted = distance < kStopRadius ? 0.0f : std::min(cruise, 5 + distance * 0.8f);
    if (std::fabs(angle) > 35) wanted = std::min(wanted, 15.0f);
    if (wanted == 0) {
        Hold(engine, mission_names::kGas, false);
        Hold(engine, mission_names::kBrake, speed > 3);  // below that the truck holds still by itself
        stuckSince_ = -1;
        return;
    }
    const bool gas = speed < wanted - 1;
    // Gas and brake leave a gap in which the truck coasts: for a wanted 13 km/h, gas below 12 and
    // brake above 17.
    Hold(engine, mission_names::kGas, gas);
    Hold(engine, mission_names::kBrake, !gas && speed > wanted + 4 && speed > 3);
    // Pushing against something without moving: back off for a moment.
    if (gas && std::fabs(speed) < 1) {
        // Only an unbroken stretch of gas without movement counts; a frame with speed or without
        // gas starts it over.
        if (stuckSince_ < 0) stuckSince_ = now;
        if (now - stuckSince_ > 3) {
            reverseUntil_ = now + 2;
            stuckSince_ = -1;
        }
    } else {
        stuckSince_ = -1;
    }
}

void MissionAutoplay::Finish(Engine& engine, RLGame& game) {
    // A record not yet stored, or a missing wallet, is logged as 0.
    const int record = engine.prefs().GetInt(BestScore::kKey, 0);
    const ShopController* wallet = ShopController::Instance.Get();
    Say("run over: score " + std::to_string(game.Score()) + ", launches " + std::to_string(launches_) +
        ", record " + std::to_string(record) + ", balance " + std::to_string(wallet ? wallet->currency : 0));
}

}  // namespace rc

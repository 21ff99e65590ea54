/*
 * Runs the launcher as a chain of steps driven by the mission's buttons. Each of the first three
 * steps hides the control that led to it, shows the next one and plays its clip. ReadyLaunch also
 * starts a countdown that Update runs down, and ReadyDisable ends the firing and goes on to
 * LaunchIsOver, which picks the next target. The state is spread over the active buttons, the
 * playing clip and the disable flag, so a change to one step must keep all three in line.
 */
#include "mission/BigRedButton.h"

#include <cmath>
#include <stdexcept>

#include "mission/Need.h"
#include "mission/RLGame.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace rc {

void BigRedButton::Settings(SettingList<BigRedButton>& s) {
    s.Add("checkpoints", &BigRedButton::checkpoints)
        .Add("target", &BigRedButton::target)
        .Add("arrow", &BigRedButton::arrow)
        .Add("afterburner", &BigRedButton::afterburner)
        .Add("topolAnim", &BigRedButton::topolAnim)
        .Operation("ReadyOpora", &BigRedButton::ReadyOpora)
        .Operation("ReadyRocket", &BigRedButton::ReadyRocket)
        .Operation("ReadyLaunch", &BigRedButton::ReadyLaunch)
        .Operation("ReadyDisable", &BigRedButton::ReadyDisable)
        .Operation("LaunchIsOver", &BigRedButton::LaunchIsOver);
}

RLGame& BigRedButton::Game() const {
    return Need(RL, "BigRedButton", "RL");
}

Animation& BigRedButton::Anim() const {
    return Need(topolAnim, "BigRedButton", "topolAnim");
}

// The index relies on Range leaving out its upper bound: with 4 checkpoints it must be 0 to 3. The
// chosen checkpoint is also activated, as the others stay hidden.
void BigRedButton::PickTarget() {
    if (checkpoints.empty()) throw std::runtime_error("BigRedButton.checkpoints is empty");
    const int i = random().Range(0, static_cast<int>(checkpoints.size()));
    target = checkpoints[static_cast<std::size_t>(i)];
    Need(target, "BigRedButton", "checkpoints").SetActive(true);
}

// All checkpoints are hidden before the pick, since the reverse order would hide the new target
// too. RLGame::Instance must already be set, because the reference is taken here.
void BigRedButton::Start() {
    disable = true;
    RL = RLGame::Instance;
    for (const auto& checkpoint : checkpoints)
        Need(checkpoint, "BigRedButton", "checkpoints").SetActive(false);
    PickTarget();
}

void BigRedButton::Update() {
    // The arrow keeps pointing at the target, also while the target is hidden.
    Need(arrow, "BigRedButton", "arrow")
        .transform()
        .LookAt(Need(target, "BigRedButton", "target").transform());
    if (disable) return;
    // Counts down by frame time, so the firing ends on the first frame at or past the limit.
    timeToDisable -= time().deltaTime;
    if (timeToDisable <= 0) {
        ReadyDisable();
        disable = true;
    }
}

// Runs on trigger entry and again on each stay, so the button follows the truck's speed. The
// absolute value makes reversing count too: -0.8 passes the limit of 1, while 1.5 or an open door
// hides the button. Triggers with another tag leave it unchanged.
void BigRedButton::CheckDoorControl(Collider& other) {
    if (!other.sceneObject().CompareTag(kAreaTag)) return;
    RLGame& game = Game();
    if (std::fabs(Need(game.carController, "RLGame", "carController").speed()) <= 1 && !game.isDoorOpen)
        game.CheckForDoorButton();
    else
        Need(game.doorButton, "RLGame", "doorButton").SetActive(false);
}

void BigRedButton::ReadyOpora() {
    RLGame& game = Game();
    Need(arrow, "BigRedButton", "arrow").SetActive(false);
    // The target is only hidden, not cleared, because Update still needs it for the arrow until
    // PickTarget replaces it.
    Need(target, "BigRedButton", "target").SetActive(false);
    Anim().Play("Opora_ready");
    Need(game.doorButton, "RLGame", "doorButton").SetActive(false);
    Need(game.rocketButton, "RLGame", "rocketButton").SetActive(true);
}

void BigRedButton::ReadyRocket() {
    // A press during the support clip is dropped before anything changes, so the rocket button
    // stays up for another try.
    if (Anim().IsPlaying("Opora_ready")) return;
    RLGame& game = Game();
    Anim().Play("Rocket_ready");
    Need(game.rocketButton, "RLGame", "rocketButton").SetActive(false);
    Need(game.launchButton, "RLGame", "launchButton").SetActive(true);
}

void BigRedButton::ReadyLaunch() {
    // The same wait as in ReadyRocket, here for the rail to finish rising.
    if (Anim().IsPlaying("Rocket_ready")) return;
    RLGame& game = Game();
    Need(game.launchButton, "RLGame", "launchButton").SetActive(false);
    Need(afterburner, "BigRedButton", "afterburner").SetActive(true);
    Anim().Play("Rocket_fire");
    Need(game.disableButton, "RLGame", "disableButton").SetActive(true);
    // The time left is refilled before the flag lets Update count, as the previous firing ran it
    // down.
    timeToDisable = kFiringSeconds;
    disable = false;
}

void BigRedButton::ReadyDisable() {
    Need(afterburner, "BigRedButton", "afterburner").SetActive(false);
    Anim().Play("Rocket_disable");
    // Called at once, without waiting for the clip to finish, so the next target is chosen while
    // the launcher is still folding.
    LaunchIsOver();
}

void BigRedButton::LaunchIsOver() {
    RLGame& game = Game();
    PickTarget();  // may be the checkpoint just used
    game.ToggleDoors();
    // CheckDoorControl refuses to offer the door button while this flag is set, so it must be
    // false for the next stop.
    game.isDoorOpen = false;
    Need(game.disableButton, "RLGame", "disableButton").SetActive(false);
    game.IncraseCountPickUpItems();
    Need(arrow, "BigRedButton", "arrow").SetActive(true);
}

}  // namespace rc

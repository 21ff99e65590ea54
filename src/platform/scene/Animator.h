#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/AnimationState.h"
#include "platform/scene/AnimatorController.h"
#include "platform/scene/Component.h"

namespace rc {

// Runs an AnimatorController on its object: plays the current state's clip (poses and events), moves on by
// exit transitions at clip ends and by transitions on triggers. Transitions are immediate (no blending).
//
// It advances in its own Update, by scaled time times `speed`, so it stands still while the time scale is 0
// and runs among the other components' Updates (class by class, in the order classes were first used); code
// that needs this frame's pose reads it in LateUpdate. Each Update first takes at most one transition on a
// pending trigger, then advances; a trigger stays pending until a transition uses it. Events fire last, in
// time order, once per pass of a clip; an event naming no operation on the object is warned about once.
class Animator final : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;  // replacing it starts over in its default state
    float speed = 1;                                       // values below 0 count as 0

    static void Settings(SettingList<Animator>& s);

    void Awake() override;
    void Update() override;

    // Names no transition of the controller uses are refused with a warning.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerPending(std::string_view name) const;
    // The current state's name; empty without a controller.
    const std::string& currentState() const;
    // Seconds into the current state's clip.
    double stateTime() const { return playback_.time; }

private:
    // Follows a change of `controller`; false when there is no state to run.
    bool Sync();
    void Enter(const AnimatorController::State& state);
    bool TakeTriggeredTransition();
    // The state the exit transition of `state` leads to, or nullptr.
    const AnimatorController::State* ExitOf(const AnimatorController::State& state);
    void WarnOnce(const std::string& key, const std::string& text);

    std::shared_ptr<const AnimatorController> active_;  // the controller the state below belongs to
    const AnimatorController::State* state_ = nullptr;
    AnimationState playback_;
    std::vector<std::string> triggers_;
    std::vector<std::string> reportedPaths_;
    std::vector<std::string> reported_;  // other warnings given once
};

}  // namespace rc

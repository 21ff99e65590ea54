#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SettingText.h"
#include "platform/scene/AnimationClip.h"

namespace rc {

// The state machine an Animator runs: states that each play a clip, transitions taken on named triggers, and
// exit transitions taken when a state's clip reaches its end. Shared, read-only data.
struct AnimatorController {
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // none: the state holds still and has no length
        // The state that follows when the clip reaches its end (also for a looping clip, after its first
        // pass); empty: none, and a clip in wrap mode Once holds its end pose.
        std::string exitTo;
        float speed = 1;
    };
    // Taken when `trigger` is set while the current state is `from`; an empty `from` means any state
    // (including `to` itself, which then restarts). Any-state transitions are tried first, then the others,
    // each group in list order.
    struct Transition {
        std::string trigger;
        std::string from;
        std::string to;
    };

    std::string name;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;  // empty: the first state

    const State* FindState(std::string_view stateName) const;
    // The default state, or the first when the default names none; nullptr without states.
    const State* DefaultState() const;
    bool UsesTrigger(std::string_view trigger) const;
};

template <>
struct SettingText<std::shared_ptr<const AnimatorController>> {
    static std::string Format(const std::shared_ptr<const AnimatorController>& v) {
        return v ? v->name : "None";
    }
};

}  // namespace rc

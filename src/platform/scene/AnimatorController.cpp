/*
 * Name lookups over a controller's lists, done as linear scans in which the first match wins.
 */
#include "platform/scene/AnimatorController.h"

#include <algorithm>

namespace rc {

// The pointer leads into `states`, so it holds only while that vector is unchanged and its
// controller lives.
const AnimatorController::State* AnimatorController::FindState(std::string_view stateName) const {
    for (const State& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorController::State* AnimatorController::DefaultState() const {
    if (const State* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

bool AnimatorController::UsesTrigger(std::string_view trigger) const {
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const Transition& t) { return t.trigger == trigger; });
}

}  // namespace rc

/*
 * Drives one state machine per object. Update brings the running state in line with `controller`
 * through Sync, takes a triggered transition if one is due, then follows exit transitions while
 * carrying the unused time along, and sends the collected events last. `state_` points into the
 * states held by `active_`, whose shared pointer keeps them alive, so both change together in
 * Sync, and Enter is the one place that picks a new state and gives it a fresh playback.
 */
#include "platform/scene/Animator.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
// Exit transitions one Update may follow; more means states without length lead into each other in a ring.
constexpr int kMaxExitsPerUpdate = 64;
// currentState returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;
}  // namespace

void Animator::Settings(SettingList<Animator>& s) {
    s.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::Warning("Animator on \"" + sceneObject().name + "\": " + text);
}

void Animator::Awake() {
    Sync();
}

// Compares controller pointers. On a change the pending triggers go too, since they were set for
// the old controller.
bool Animator::Sync() {
    if (controller != active_) {
        active_ = controller;
        state_ = nullptr;
        triggers_.clear();
        if (active_) {
            if (!active_->defaultState.empty() && !active_->FindState(active_->defaultState))
                WarnOnce("default:" + active_->defaultState,
                         "no state named \"" + active_->defaultState + "\" to start in");
            if (const AnimatorController::State* d = active_->DefaultState()) Enter(*d);
        }
    }
    return state_ != nullptr;
}

// The address of `state` is kept, so it must lie in the states of `active_`. Entering the state
// that already runs restarts its clip, as the playback is replaced.
void Animator::Enter(const AnimatorController::State& state) {
    state_ = &state;
    playback_ = AnimationState(state.clip);
}

const std::string& Animator::currentState() const {
    return state_ ? state_->name : kNoState;
}

void Animator::SetTrigger(std::string_view name) {
    // Comes first so that a trigger set right after assigning `controller` survives; otherwise the
    // Sync in the next Update would clear it.
    Sync();
    if (!controller || !controller->UsesTrigger(name)) {
        Log::Warning("Animator on \"" + sceneObject().name + "\": no trigger named \"" + std::string(name) +
                     "\"");
        return;
    }
    // A name is held once at most, so setting a trigger twice before it is used gives a single
    // transition.
    if (!IsTriggerPending(name)) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase(triggers_, name);
}

bool Animator::IsTriggerPending(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::TakeTriggeredTransition() {
    // Two passes over the same list, so a matching any-state transition wins even over a state's
    // own transition listed before it.
    for (const bool anyState : {true, false}) {
        for (const AnimatorController::Transition& t : active_->transitions) {
            if (t.from.empty() != anyState || (!anyState && t.from != state_->name)) continue;
            const auto pending = std::find(triggers_.begin(), triggers_.end(), t.trigger);
            if (pending == triggers_.end()) continue;
            const AnimatorController::State* to = active_->FindState(t.to);
            if (!to) {
                WarnOnce("transition:" + t.to,
                         "the transition on \"" + t.trigger + "\" leads to no state named \"" + t.to + "\"");
                // The trigger stays pending here, so a later transition on it can still be taken.
                continue;
            }
            triggers_.erase(pending);
            Enter(*to);
            return true;
        }
    }
    return false;
}

const AnimatorController::State* Animator::ExitOf(const AnimatorController::State& state) {
    if (state.exitTo.empty()) return nullptr;
    const AnimatorController::State* next = active_->FindState(state.exitTo);
    if (!next)
        WarnOnce("exit:" + state.exitTo,
                 "state \"" + state.name + "\" exits to no state named \"" + state.exitTo + "\"");
    return next;
}

void Animator::Update() {
    if (!Sync()) return;
    TakeTriggeredTransition();
    std::vector<std::string> events;
    double factor = std::max(speed, 0.0f) * std::max(state_->speed, 0.0f);
    double delta = time().deltaTime * factor;
    for (int exits = 0;; ++exits) {
        const AnimatorController::State* next = ExitOf(*state_);
        // With an exit state, Advance is told to stop at the end, so a looping clip also leaves
        // after its first pass.
        const std::optional<double> left = playback_.Advance(delta, next != nullptr, events);
        if (!left || !next) break;
        if (exits == kMaxExitsPerUpdate) {
            WarnOnce("ring", "exit transitions lead round in a ring of states without length");
            break;
        }
        // The end pose of a clip stays for whatever the next state does not animate.
        if (state_->clip) state_->clip->Sample(transform(), playback_.time, reportedPaths_);
        // The time left is in clip seconds at the old rate. With a frame of 0.1 s and a factor of
        // 2, the delta is 0.2; if 0.1 of it is left, that is 0.05 s of frame time, which the next
        // state scales by its own factor. A factor of 0 would divide by zero.
        const double realTimeLeft = factor > 0 ? *left / factor : 0;
        Enter(*next);
        factor = std::max(speed, 0.0f) * std::max(state_->speed, 0.0f);
        delta = realTimeLeft * factor;
    }
    if (state_->clip) state_->clip->Sample(transform(), playback_.time, reportedPaths_);

    // Last: an operation may change or destroy this component.
    Ref<Animator> self(*this);
    for (const std::string& name : events) {
        if (!self) return;
        if (!AnimationClip::SendEvent(sceneObject(), name))
            WarnOnce("event:" + name, "no operation \"" + name + "\" for an animation event");
    }
}

}  // namespace rc

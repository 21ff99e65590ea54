/*
 * Plays clips through one AnimationState per clip name. Play marks a single state as playing, and
 * Update advances it, poses the object and then sends the events that were crossed. SyncStates
 * runs before states are looked up or advanced, because clips and clip are public and may change
 * at any time. A rebuild replaces the state list, so a pointer from operator[] must not be kept
 * across changes to the clips.
 */
#include "platform/scene/Animation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

void Animation::Settings(SettingList<Animation>& s) {
    s.Add("clips", &Animation::clips)
        .Add("clip", &Animation::clip)
        .Add("playAutomatically", &Animation::playAutomatically);
}

// Null entries are skipped, and clips comes before clip, so an entry in clips wins over a default
// clip of the same name.
void Animation::SyncStates() {
    std::vector<std::shared_ptr<const AnimationClip>> wanted;
    auto add = [&](const std::shared_ptr<const AnimationClip>& c) {
        if (c &&
            std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w->name == c->name; }))
            wanted.push_back(c);
    };
    for (const auto& c : clips) add(c);
    add(clip);
    // Compares clip objects, not names. An unchanged list returns early, which leaves the states
    // and pointers to them intact.
    const bool same = wanted.size() == states_.size() &&
                      std::equal(wanted.begin(), wanted.end(), states_.begin(),
                                 [](const auto& c, const AnimationState& s) { return s.clip() == c; });
    if (same) return;
    std::vector<AnimationState> next;
    for (const auto& c : wanted) {
        auto it = std::find_if(states_.begin(), states_.end(),
                               [&](const AnimationState& s) { return s.clip() == c; });
        // Copying the old state lets a playing clip keep its position when others are added or
        // removed. A new clip object starts with a fresh state, even under a known name.
        next.push_back(it != states_.end() ? *it : AnimationState(c));
    }
    states_ = std::move(next);
}

AnimationState* Animation::Find(std::string_view name) {
    SyncStates();
    for (AnimationState& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

AnimationState* Animation::operator[](std::string_view name) {
    return Find(name);
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

bool Animation::Play() {
    if (!clip) {
        Log::Warning("Animation on \"" + sceneObject().name + "\": no default clip to play");
        return false;
    }
    // Goes by name, so if clips holds another clip with the default's name, that one plays.
    return Play(clip->name);
}

// An unknown name leaves the current playback alone. A known one rewinds the target too, so
// playing the running clip again restarts it.
bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name);
    if (!target) {
        Log::Warning("Animation on \"" + sceneObject().name + "\": no clip named \"" + std::string(name) +
                     "\"");
        return false;
    }
    for (AnimationState& s : states_) {
        s.playing_ = false;
        s.Rewind();
    }
    target->playing_ = true;
    return true;
}

void Animation::Stop() {
    SyncStates();
    for (AnimationState& s : states_) {
        s.playing_ = false;
        s.Rewind();
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->playing_ = false;
        s->Rewind();
    }
}

// Being const, it cannot sync, and reports the states as of the last call that did.
bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimationState& s) { return s.playing_ && s.name() == name; });
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing_; });
}

void Animation::Update() {
    SyncStates();
    const double dt = time().deltaTime;
    std::vector<std::string> events;
    for (AnimationState& s : states_) {
        if (!s.playing_) continue;
        // A negative speed counts as 0. Advance returns a value only when the clip stopped: at
        // time 1.9 of a 2 second Once clip, a step of 0.2 sets the time to 2 and returns about
        // 0.1.
        const bool ended = s.Advance(dt * std::max(s.speed, 0.0f), false, events).has_value();
        // Must come before the rewind below: the pose is taken at the end time, and since a
        // stopped state is not sampled again, the object keeps it.
        s.clip()->Sample(transform(), s.time, reportedPaths_);
        if (ended) {
            s.playing_ = false;
            s.Rewind();
        }
    }
    // Last: an operation may change or destroy this component.
    Ref<Animation> self(*this);
    // The names sit in a local list, so operations may start or stop clips without disturbing this
    // loop. The reference is tested before each event because the previous one may have destroyed
    // this component.
    for (const std::string& name : events) {
        if (!self) return;
        if (!AnimationClip::SendEvent(sceneObject(), name) &&
            std::find(reportedEvents_.begin(), reportedEvents_.end(), name) == reportedEvents_.end()) {
            reportedEvents_.push_back(name);
            Log::Warning("Animation on \"" + sceneObject().name + "\": no operation \"" + name +
                         "\" for an animation event");
        }
    }
}

}  // namespace rc

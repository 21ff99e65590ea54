/*
 * Evaluates keyframe tracks and finds and delivers clip events. Sample writes poses straight into
 * the transforms, while CollectEvents only gathers operation names, which the player passes to
 * SendEvent once its own state is up to date. Keys and events may be listed in any order, so
 * tracks are scanned in full and crossed events are sorted. The clip itself is not changed by
 * playback; the list of reported paths belongs to the caller.
 */
#include "platform/scene/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {

// Playback sums float frame steps; an event or key this close to the playhead counts as reached.
constexpr double kTimeMargin = 1e-6;

// The keys around `time`: the latest at or before it and the earliest after it (either may be missing).
template <class Key>
void Bracket(const std::vector<Key>& track, double time, const Key*& before, const Key*& after) {
    // Of several keys at one time, the last listed becomes before and the first listed becomes
    // after. Two keys at the same time therefore make a jump: the pose moves towards the first and
    // continues from the second.
    before = nullptr;
    after = nullptr;
    for (const Key& k : track) {
        if (k.time <= time + kTimeMargin) {
            if (!before || k.time >= before->time) before = &k;
        } else if (!after || k.time < after->time) {
            after = &k;
        }
    }
}

// The track must not be empty: then at least one of the two keys is found, and the missing side
// falls back to the other.
template <class Key, class Mix>
auto EvaluateTrack(const std::vector<Key>& track, double time, Mix mix) -> decltype(Key{}.value) {
    const Key* before;
    const Key* after;
    Bracket(track, time, before, after);
    if (!before) return after->value;
    if (!after) return before->value;
    // Greater than 0, because before lies within the margin of time and after beyond it. With keys
    // at 1 and 3, time 1.5 gives the fraction 0.25.
    const double span = static_cast<double>(after->time) - before->time;
    return mix(before->value, after->value, static_cast<float>((time - before->time) / span));
}

}  // namespace

// The zero for an empty track is only a fallback for direct callers; Sample skips empty tracks, so
// it does not move the object to the origin.
Vector3 AnimationClip::Evaluate(const std::vector<PositionKey>& track, double time) {
    if (track.empty()) return Vector3::Zero();
    return EvaluateTrack(track, time, [](Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); });
}

Quaternion AnimationClip::Evaluate(const std::vector<RotationKey>& track, double time) {
    if (track.empty()) return Quaternion::Identity();
    return EvaluateTrack(track, time,
                         [](Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); });
}

void AnimationClip::Sample(Transform& root, double time, std::vector<std::string>& reportedPaths) const {
    if (!positionTrack.empty()) root.localPosition = Evaluate(positionTrack, time);
    if (!rotationTrack.empty()) root.localRotation = Evaluate(rotationTrack, time);
    for (const ChildTrack& track : childTracks) {
        // Looked up anew on each call, so children may be added, renamed or removed during
        // playback. A missing child skips only its own track.
        Transform* child = root.Find(track.path);
        if (!child) {
            if (std::find(reportedPaths.begin(), reportedPaths.end(), track.path) == reportedPaths.end()) {
                reportedPaths.push_back(track.path);
                Log::Warning("animation \"" + name + "\" on \"" + root.sceneObject().name +
                             "\": no child \"" + track.path + "\"");
            }
            continue;
        }
        if (!track.positionTrack.empty()) child->localPosition = Evaluate(track.positionTrack, time);
        if (!track.rotationTrack.empty()) child->localRotation = Evaluate(track.rotationTrack, time);
    }
}

void AnimationClip::CollectEvents(double from, double to, bool fromStart,
                                  std::vector<std::string>& out) const {
    std::vector<const Event*> crossed;
    for (const Event& e : events)
        if ((fromStart || e.time > from + kTimeMargin) && e.time <= to + kTimeMargin) crossed.push_back(&e);
    // The stable sort keeps events with equal times in their listed order.
    std::stable_sort(crossed.begin(), crossed.end(),
                     [](const Event* a, const Event* b) { return a->time < b->time; });
    for (const Event* e : crossed) out.push_back(e->operationName);
}

bool AnimationClip::SendEvent(SceneObject& target, const std::string& operationName) {
    // Operations may add or destroy components; walk a snapshot and skip the dead.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.Components())
        if (c->Type().FindOperation(operationName)) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.Get())
            c->engine().CallHook(*c, operationName.c_str(),
                                 [c, &operationName] { c->Type().FindOperation(operationName)->call(*c); });
    // True as soon as a component declared the operation, even if it was destroyed before its
    // turn, so the caller's warning is kept for names that nothing declares.
    return !receivers.empty();
}

}  // namespace rc

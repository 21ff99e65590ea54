#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/SettingText.h"
#include "platform/core/Vector3.h"

namespace rc {

class SceneObject;
class Transform;

// What playback does at the end of a clip: stop there (holding the end pose), or start over.
enum class WrapMode { Once, Loop };

// A named piece of animation: its length, keyframed poses for the animated object and for children named by
// path, and events that call named operations (ComponentType::FindOperation) on the animated object's
// components. Poses interpolate linearly between keys (rotations along the shorter arc) and hold the first
// and last key outside them; an empty track leaves its property alone. Keys need not be sorted.
struct AnimationClip {
    struct PositionKey {
        float time = 0;
        Vector3 value;
    };
    struct RotationKey {
        float time = 0;
        Quaternion value;
    };
    // Tracks of a descendant, found by a path of names as Transform::Find takes it ("Body/DoorLeft").
    struct ChildTrack {
        std::string path;
        std::vector<PositionKey> positionTrack;
        std::vector<RotationKey> rotationTrack;
    };
    // Calls `operationName` when playback crosses `time`: once per pass, also at the clip's very end.
    struct Event {
        float time = 0;
        std::string operationName;
    };

    std::string name;
    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<PositionKey> positionTrack;  // localPosition of the animated object
    std::vector<RotationKey> rotationTrack;  // localRotation of the animated object
    std::vector<ChildTrack> childTracks;
    std::vector<Event> events;

    static Vector3 Evaluate(const std::vector<PositionKey>& track, double time);
    static Quaternion Evaluate(const std::vector<RotationKey>& track, double time);
    // Poses `root` and its tracked descendants for `time`. A child path that leads nowhere is warned about
    // once: the paths already reported are kept in `reportedPaths`.
    void Sample(Transform& root, double time, std::vector<std::string>& reportedPaths) const;
    // Appends, in time order, the operation names of the events after `from` up to and including `to`; with
    // `fromStart` every event up to `to` (a pass that has just begun).
    void CollectEvents(double from, double to, bool fromStart, std::vector<std::string>& out) const;

    // Calls the named operation on every component of `target` whose class declares it, in component order,
    // under the frame loop's error guard. False when no component declares it.
    static bool SendEvent(SceneObject& target, const std::string& operationName);
};

// Clips show their name in settings; scene code wires them.
template <>
struct SettingText<std::shared_ptr<const AnimationClip>> {
    static std::string Format(const std::shared_ptr<const AnimationClip>& v) { return v ? v->name : "None"; }
};

}  // namespace rc

/*
 * Builds the launcher's four animation clips in code from key positions and rail angles. Make
 * combines the supports' stowed and deployed places with the rail's tilt and the rocket's path,
 * each track addressing a child by its path. The clips form a sequence, so the pose that ends one
 * should match the start of the next, or the launcher would jump.
 */
#include "mission/LauncherClips.h"

#include <string>

#include "platform/core/Quaternion.h"

namespace rc {

namespace {

using Clip = AnimationClip;

// Fills only the position track; Tilt fills only the rotation track.
Clip::ChildTrack Move(std::string path, std::vector<Clip::PositionKey> keys) {
    Clip::ChildTrack t;
    t.path = std::move(path);
    t.positionTrack = std::move(keys);
    return t;
}

Clip::ChildTrack Tilt(float from, float to, float start, float end) {
    Clip::ChildTrack t;
    t.path = "Rail";
    t.rotationTrack = {{start, Quaternion::Euler(from, 0, 0)}, {end, Quaternion::Euler(to, 0, 0)}};
    return t;
}

// Playing once matters to BigRedButton, whose steps wait until the previous clip has stopped; a
// looping clip would block them for good.
std::shared_ptr<const Clip> Named(Clip clip, const char* name, float length) {
    clip.name = name;
    clip.length = length;
    clip.wrapMode = WrapMode::Once;
    return std::make_shared<const Clip>(std::move(clip));
}

}  // namespace

// Even indices take negative x and odd ones positive, while 0 and 1 take the positive z. Index 3
// thus gives (0.8, 0.2, -1.6).
Vector3 LauncherClips::StowedSupport(int index) {
    const float x = index % 2 == 0 ? -0.8f : 0.8f;
    const float z = index < 2 ? 1.2f : -1.6f;
    return {x, 0.2f, z};
}

// Derived from the stowed place, so moving that moves both: index 3 becomes (1.28, -0.9, -1.6).
Vector3 LauncherClips::DeployedSupport(int index) {
    const Vector3 s = StowedSupport(index);
    return {s.x * 1.6f, -0.9f, s.z};
}

std::vector<std::shared_ptr<const AnimationClip>> LauncherClips::Make() {
    Clip opora, ready, fire, disable;
    for (int i = 0; i < 4; ++i) {
        // Out first, then down to the ground.
        const Vector3 stowed = StowedSupport(i), deployed = DeployedSupport(i);
        // The corner of the path, with the final x but the stowed height. Support 1 goes from x
        // 0.8 to 1.28 at height 0.2 and only then drops to -0.9; folding passes the same corner in
        // reverse.
        const Vector3 out{deployed.x, stowed.y, stowed.z};
        opora.childTracks.push_back(Move(
            kSupports[i], {{0, stowed}, {kOporaReadySeconds * 0.4f, out}, {kOporaReadySeconds, deployed}}));
        disable.childTracks.push_back(
            Move(kSupports[i], {{1.0f, deployed}, {2.2f, out}, {kRocketDisableSeconds, stowed}}));
    }
    ready.childTracks.push_back(Tilt(0, kRailPitch, 0, kRocketReadySeconds));
    // The rocket speeds up along the rail's forward axis and is gone by the end of the firing.
    fire.childTracks.push_back(Move("Rail/Rocket", {{0, {0, 0.3f, 0}},
                                                    {1.5f, {0, 0.3f, 2}},
                                                    {4.0f, {0, 0.3f, 40}},
                                                    {kRocketFireSeconds, {0, 0.3f, 400}}}));
    // A fresh rocket is seated on the rail as it comes down.
    disable.childTracks.push_back(Move("Rail/Rocket", {{0, {0, 0.3f, 0}}}));
    // Starts at the pitch where "Rocket_ready" ends. The rail is level at 2.0 s, before the
    // supports begin to slide in at 2.2 s.
    disable.childTracks.push_back(Tilt(kRailPitch, 0, 0, 2.0f));
    // The names must match the strings BigRedButton plays and tests.
    return {Named(std::move(opora), "Opora_ready", kOporaReadySeconds),
            Named(std::move(ready), "Rocket_ready", kRocketReadySeconds),
            Named(std::move(fire), "Rocket_fire", kRocketFireSeconds),
            Named(std::move(disable), "Rocket_disable", kRocketDisableSeconds)};
}

}  // namespace rc

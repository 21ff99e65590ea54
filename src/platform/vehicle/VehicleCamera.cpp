/*
 * Moves a camera after a target by working out an ideal place from the target's heading, closing
 * part of the gap each frame and then forcing the distance limits. Both LateUpdate and ResetCamera
 * run the settings through Check first and pass the result on, so Place and Bound work on usable
 * numbers instead of the public fields. The two differ in that LateUpdate eases position and
 * rotation by the same share, while ResetCamera jumps to the end.
 */
#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

namespace rc {

namespace {

// Appends to one shared text, so several bad settings end up in a single warning.
float Finite(float v, float fallback, const char* name, std::string& problems) {
    if (std::isfinite(v)) return v;
    problems += std::string(problems.empty() ? "" : "; ") + name + " is not a number";
    return fallback;
}

}  // namespace

void VehicleCamera::Settings(SettingList<VehicleCamera>& s) {
    s.Add("target", &VehicleCamera::target)
        .Add("distance", &VehicleCamera::distance)
        .Add("height", &VehicleCamera::height)
        .Add("damping", &VehicleCamera::damping)
        .Add("lookAhead", &VehicleCamera::lookAhead)
        .Add("minDistance", &VehicleCamera::minDistance)
        .Add("maxDistance", &VehicleCamera::maxDistance)
        .Operation("ResetCamera", &VehicleCamera::ResetCamera);
}

std::string VehicleCamera::Name() const {
    return "VehicleCamera on \"" + sceneObject().name + "\"";
}

// The settings made usable; what had to change is logged once for as long as it lasts.
VehicleCamera::Checked VehicleCamera::Check() {
    std::string problems;
    Checked c{};
    c.distance = Finite(distance, 6, "distance", problems);
    c.height = Finite(height, 2.5f, "height", problems);
    c.damping = Finite(damping, 4, "damping", problems);
    c.lookAhead = Finite(lookAhead, 0, "lookAhead", problems);
    c.minDistance = Finite(minDistance, 0, "minDistance", problems);
    // Infinity as the fallback means no upper limit, since no distance exceeds it.
    c.maxDistance = Finite(maxDistance, Mathf::kInfinity, "maxDistance", problems);
    if (c.damping < 0) {
        problems += std::string(problems.empty() ? "" : "; ") + "damping is below 0; using 0";
        c.damping = 0;
    }
    if (c.minDistance < 0) {
        problems += std::string(problems.empty() ? "" : "; ") + "minDistance is below 0; using 0";
        c.minDistance = 0;
    }
    if (c.maxDistance < c.minDistance) {
        problems +=
            std::string(problems.empty() ? "" : "; ") + "maxDistance is below minDistance; swapping them";
        std::swap(c.minDistance, c.maxDistance);
    }
    if (problems != reported_ && !problems.empty()) Log::Warning(Name() + ": " + problems);
    // Stored even when empty, so that a problem which goes away and returns is logged again.
    reported_ = problems;
    return c;
}

// The target's forward axis along the ground; where that is undefined, the way the camera already looks
// at it from.
Vector3 VehicleCamera::Heading(const Transform& t) const {
    const Vector3 f = t.forward();
    Vector3 flat(f.x, 0, f.z);
    // The squared length is compared, so a level part shorter than 0.001 counts as no direction;
    // normalizing it would blow up rounding noise.
    if (flat.SqrMagnitude() > 1e-6f) return flat.Normalized();
    const Vector3 away = t.position() - transform().position();
    flat = Vector3(away.x, 0, away.z);
    return flat.SqrMagnitude() > 1e-6f ? flat.Normalized() : Vector3::Forward();
}

Vector3 VehicleCamera::Place(const Transform& t, const Checked& c) const {
    // The heading is level, so `distance` is measured along the ground. With 6 and 2.5 the
    // straight-line distance is 6.5, and that is what Bound compares with its limits.
    return t.position() - Heading(t) * c.distance + Vector3::Up() * c.height;
}

Vector3 VehicleCamera::Bound(Vector3 position, Vector3 targetPosition, const Checked& c) const {
    const Vector3 offset = position - targetPosition;
    const float d = offset.Magnitude();
    // Shortens the offset without turning it: at 20 m with a limit of 12 it is scaled by 0.6.
    if (d > c.maxDistance) return targetPosition + offset * (c.maxDistance / d);
    if (d < c.minDistance) {
        // Straight above or inside the target: back off along the way the camera should sit.
        const Vector3 away = d > 1e-5f ? offset / d : Vector3::Up();
        return targetPosition + away * c.minDistance;
    }
    return position;
}

void VehicleCamera::LateUpdate() {
    const Transform* t = target.Get();
    if (!t) {
        if (!warnedTarget_) Log::Warning(Name() + " has no target to follow");
        warnedTarget_ = true;
        return;
    }
    warnedTarget_ = false;
    const Checked c = Check();
    const float dt = time().deltaTime;
    // The exponential makes the easing independent of the frame rate: two half frames leave the
    // same remainder of the gap as one whole frame. With damping 4 and a frame of 0.1 s the share
    // is 1 - exp(-0.4), about 0.33.
    const float follow = c.damping > 0 ? 1 - std::exp(-c.damping * dt) : 1;
    Transform& self = transform();
    const Vector3 goal = t->position();
    Vector3 position = Vector3::LerpUnclamped(self.position(), Place(*t, c), follow);
    // Has to come after the easing, because the lag behind a fast target is what breaks the
    // limits.
    position = Bound(position, goal, c);
    self.SetPosition(position);
    const Vector3 look = goal + Heading(*t) * c.lookAhead - position;
    // A view direction of almost no length gives no rotation, so the old one is kept.
    if (look.SqrMagnitude() > 1e-8f)
        self.SetRotation(Quaternion::Slerp(self.rotation(), Quaternion::LookRotation(look), follow));
}

void VehicleCamera::ResetCamera() {
    const Transform* t = target.Get();
    if (!t) {
        Log::Warning(Name() + ": ResetCamera has no target");
        return;
    }
    const Checked c = Check();
    Transform& self = transform();
    const Vector3 position = Bound(Place(*t, c), t->position(), c);
    self.SetPosition(position);
    // Aims at the target itself, without lookAhead; the LateUpdates that follow turn the camera on
    // to the point ahead.
    const Vector3 look = t->position() - position;
    if (look.SqrMagnitude() > 1e-8f) self.SetRotation(Quaternion::LookRotation(look));
}

}  // namespace rc

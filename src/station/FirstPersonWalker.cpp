/*
 * Turns mouse and key input into a rotation and a level move each frame, then settles the body's
 * height against the floor. Update applies the look first, because the move is built from the new
 * heading. Clear then trims the move with the help of Reach, and a downward ray decides between
 * standing and falling. The look angles and the fall speed carry over between frames, while the
 * position is read back from the transform.
 */
#include "station/FirstPersonWalker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
constexpr float kMaxPitch = 80;
// Where the body feels for walls, above its feet: at the knee, just above what it can step onto (so that
// anything taller stops it), at the waist and at the chest.
constexpr float kKneeAboveStep = 0.02f;
constexpr float kWaist = 1.1f;
constexpr float kChest = 1.6f;
constexpr float kFloorSnap = 0.05f;  // follows a floor that drops this much per frame

// Gives the level direction at length 1, or zero for a nearly vertical vector, which avoids
// dividing by almost nothing.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    const float m = v.Magnitude();
    return m > 1e-6f ? v / m : Vector3::Zero();
}
}  // namespace

void FirstPersonWalker::Settings(SettingList<FirstPersonWalker>& s) {
    s.Add("head", &FirstPersonWalker::head)
        .Add("walkSpeed", &FirstPersonWalker::walkSpeed)
        .Add("lookSensitivity", &FirstPersonWalker::lookSensitivity)
        .Add("radius", &FirstPersonWalker::radius)
        .Add("stepHeight", &FirstPersonWalker::stepHeight)
        .Add("gravity", &FirstPersonWalker::gravity);
}

void FirstPersonWalker::Start() {
    yaw_ = transform().eulerAngles().y;
    // An angle above 180 is read as a negative tilt, so 350 becomes -10 and fits the clamp in
    // Update.
    if (head)
        pitch_ =
            head->localEulerAngles().x > 180 ? head->localEulerAngles().x - 360 : head->localEulerAngles().x;
}

float FirstPersonWalker::Reach(Vector3 position, Vector3 direction, float distance,
                               Vector3* wallNormal) const {
    float reach = distance;
    PhysicsWorld& world = PhysicsWorld::Of(engine());
    const float heights[] = {stepHeight + kKneeAboveStep, kWaist, kChest};
    for (float h : heights) {
        const Ray ray(position + Vector3::Up() * h, direction);
        for (const RaycastHit& hit :
             world.RaycastAll(ray, distance + radius, Layers::kDefaultRaycastMask, QueryTriggers::Ignore)) {
            // Bodies that physics moves are pushed out of the way by the kinematic body.
            if (hit.rigidbody && !hit.rigidbody->isKinematic) continue;
            // The ray starts at the body's centre line, so the radius comes off: at radius 0.3, a
            // wall 0.32 away leaves 0.02 free. A body already closer gets zero.
            const float free = std::max(0.0f, hit.distance - radius);
            if (free < reach) {
                reach = free;
                if (wallNormal) *wallNormal = hit.normal;
            }
            // The first hit that is not skipped settles this height, which relies on hits coming
            // nearest first.
            break;
        }
    }
    return reach;
}

Vector3 FirstPersonWalker::Clear(Vector3 position, Vector3 move) const {
    const float distance = move.Magnitude();
    if (distance < 1e-6f) return Vector3::Zero();
    const Vector3 direction = move / distance;
    Vector3 normal;
    const float reach = Reach(position, direction, distance, &normal);
    if (reach >= distance) return move;
    const Vector3 done = direction * reach;
    // Slide along the wall with what is left.
    const Vector3 wall = Flat(normal);
    Vector3 rest = move - done;
    // Taking out the part along the normal leaves motion parallel to the wall: (1, 0, 1) against
    // normal (-1, 0, 0) becomes (0, 0, 1).
    rest = rest - wall * Vector3::Dot(rest, wall);
    const float restLength = rest.Magnitude();
    if (restLength < 1e-6f) return done;
    const Vector3 restDirection = rest / restLength;
    // The slide is checked from where the first stretch ended, so a second wall in a corner also
    // stops it.
    return done + restDirection * Reach(position + done, restDirection, restLength, nullptr);
}

void FirstPersonWalker::Update() {
    const InputState& in = input();
    yaw_ = std::fmod(yaw_ + in.GetAxis("Mouse X") * lookSensitivity, 360.0f);
    pitch_ = std::clamp(pitch_ - in.GetAxis("Mouse Y") * lookSensitivity, -kMaxPitch, kMaxPitch);
    transform().SetRotation(Quaternion::Euler(0, yaw_, 0));
    if (head) head->localRotation = Quaternion::Euler(pitch_, 0, 0);

    const float dt = time().deltaTime;
    if (dt <= 0) return;
    const float ahead = (in.GetKey("W") ? 1.0f : 0.0f) - (in.GetKey("S") ? 1.0f : 0.0f);
    const float aside = (in.GetKey("D") ? 1.0f : 0.0f) - (in.GetKey("A") ? 1.0f : 0.0f);
    Vector3 move = Flat(transform().forward()) * ahead + Flat(transform().right()) * aside;
    // Normalizing keeps diagonal walking at walkSpeed instead of about 1.41 times that.
    if (move.SqrMagnitude() > 1e-6f) move = move.Normalized() * (walkSpeed * dt);

    Vector3 position = transform().position();
    position += Clear(position, move);

    // Floors: stand on the highest floor within a step up, or fall toward the next one.
    const float fallSpeed = verticalSpeed_ - gravity * dt;
    // Covers the whole fall of this frame when that exceeds the snap distance, so a fast fall
    // still meets the floor: 10 units per second over 0.02 s looks 0.2 down.
    const float drop = std::max(kFloorSnap, -fallSpeed * dt);
    RaycastHit floor;
    const Ray down(position + Vector3::Up() * stepHeight, Vector3::Down());
    if (PhysicsWorld::Of(engine()).Raycast(down, stepHeight + drop, Layers::kDefaultRaycastMask, &floor,
                                           QueryTriggers::Ignore)) {
        position.y = floor.point.y;
        verticalSpeed_ = 0;
        grounded_ = true;
    } else {
        verticalSpeed_ = fallSpeed;
        position.y += verticalSpeed_ * dt;
        grounded_ = false;
    }
    transform().SetPosition(position);
}

}  // namespace rc

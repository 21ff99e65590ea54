/*
 * Checks the player's distance each frame and, on a key press in range, starts a routine that
 * turns the door toward one of two rotations prepared in Awake. doorStatus_ changes when a swing
 * ends, and it picks the next target, the sound and the prompt text. Update does nothing unless
 * Awake has found the player.
 */
#include "station/ServiceDoor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "station/Prompt.h"

namespace rc {

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kCloseEnough = 0.5f;  // degrees
}  // namespace

void ServiceDoor::Settings(SettingList<ServiceDoor>& s) {
    s.Add("doorOpenAngle", &ServiceDoor::doorOpenAngle)
        .Add("doorClosedAngle", &ServiceDoor::doorClosedAngle)
        .Add("speed", &ServiceDoor::speed)
        .Add("openSound", &ServiceDoor::openSound)
        .Add("closeSound", &ServiceDoor::closeSound)
        .Add("font", &ServiceDoor::font);
}

void ServiceDoor::Awake() {
    // A door baked into the static scene cannot swing.
    if (sceneObject().isStatic) engine().Destroy(*this);
    doorOpen = Quaternion::Euler(0, doorOpenAngle, 0);
    doorClosed = Quaternion::Euler(0, doorClosedAngle, 0);
    SceneObject* tagged = engine().FindWithTag("Player");
    if (!tagged) {
        Log::Info(kNoPlayerMessage);
        engine().Destroy(*this);
        return;
    }
    player = &tagged->transform();
}

void ServiceDoor::Update() {
    if (!player) return;
    const float d = Vector3::Distance(player->position(), transform().position());
    if (d < kRange) {
        playerInRange_ = true;
        if (input().GetKeyDown("E")) {
            const bool closing = doorStatus_;
            StartRoutine("moveDoor", moveDoor(closing ? doorClosed : doorOpen));
            AudioSource::PlayClipAtPoint(engine(), closing ? closeSound : openSound, transform().position());
        }
    } else {
        playerInRange_ = false;
    }
}

float ServiceDoor::AngleTo(Quaternion target) const {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing the arccosine out of its domain.
    const float c = std::min(std::fabs(Quaternion::Dot(transform().localRotation, target)), 1.0f);
    // The dot product is the cosine of half the angle, so 0.7071 means 45 degrees doubled to 90.
    return c > 0.999999f ? 0 : 2 * PortableMath::Acos(c) * kRadToDeg;
}

Routine ServiceDoor::moveDoor(Quaternion target) {
    // Each step covers a share of what is left, so the loop stops within half a degree instead of
    // waiting for an exact match. At speed 10, a 0.02 s frame takes 90 degrees down to 72.
    while (AngleTo(target) > kCloseEnough) {
        transform().localRotation =
            Quaternion::Slerp(transform().localRotation, target, Mathf::Clamp01(time().deltaTime * speed));
        co_await NextFrame();
    }
    doorStatus_ = !doorStatus_;
    co_await NextFrame();
}

void ServiceDoor::OnGUI() {
    if (playerInRange_)
        DrawCenterPrompt(engine(), doorStatus_ ? "Press E to close" : "Press E to open", font);
}

}  // namespace rc

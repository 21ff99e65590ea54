/*
 * Orbits a camera around a target under mouse control and turns it slowly by itself when left
 * idle. LateUpdate changes the desired angles and distance from input, moves the actual rotation
 * and distance part of the way there, and places the camera from these two. Init has to run before
 * that, since it takes the starting state from the camera and creates a target if none is set.
 */
#include "flow/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/InputState.h"

namespace rc {

void CameraRotate::Settings(SettingList<CameraRotate>& s) {
    s.Add("targetObject", &CameraRotate::targetObject)
        .Add("targetOffset", &CameraRotate::targetOffset)
        .Add("averageDistance", &CameraRotate::averageDistance)
        .Add("maxDistance", &CameraRotate::maxDistance)
        .Add("minDistance", &CameraRotate::minDistance)
        .Add("xSpeed", &CameraRotate::xSpeed)
        .Add("ySpeed", &CameraRotate::ySpeed)
        .Add("yMinLimit", &CameraRotate::yMinLimit)
        .Add("yMaxLimit", &CameraRotate::yMaxLimit)
        .Add("zoomSpeed", &CameraRotate::zoomSpeed)
        .Add("zoomDampening", &CameraRotate::zoomDampening)
        .Add("rotateOnOff", &CameraRotate::rotateOnOff);
}

void CameraRotate::OnEnable() {
    Init();
}

void CameraRotate::Start() {
    Init();
}

// Adds or removes one turn at most before limiting: 370 becomes 10, but 725 becomes 365 and is
// then cut to `max` if that is lower.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

float CameraRotate::AngleBetween(Vector3 from, Vector3 to) {
    const float lengths = from.Magnitude() * to.Magnitude();
    if (lengths < 1e-15f) return 0;
    // The clamp absorbs rounding that would push the cosine just past 1, where the arc cosine has
    // no value.
    return PortableMath::Acos(std::clamp(Vector3::Dot(from, to) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

void CameraRotate::Init() {
    Transform& camera = transform();
    if (!targetObject) {
        SceneObject& target = engine().CreateObject("Cam Target");
        target.transform().SetPosition(camera.position() + camera.forward() * averageDistance);
        targetObject = &target.transform();
    }
    currentDistance = desiredDistance = averageDistance;
    position = camera.position();
    rotation = currentRotation = desiredRotation = camera.rotation();
    xDeg = AngleBetween(Vector3::Right(), camera.right());
    yDeg = AngleBetween(Vector3::Up(), camera.up());
    position = targetObject->position() - (rotation * Vector3::Forward() * currentDistance + targetOffset);
}

// Each call covers a share of the remaining turn, so the motion slows near the goal; a factor of 1
// or more gets there at once.
void CameraRotate::TurnTowardDesired(float factor) {
    currentRotation = transform().rotation();
    rotation = Quaternion::Lerp(currentRotation, desiredRotation, Mathf::Clamp01(factor));
    transform().SetRotation(rotation);
}

void CameraRotate::LateUpdate() {
    const InputState& in = input();
    const float mouseX = in.GetAxis("Mouse X");
    const float mouseY = in.GetAxis("Mouse Y");
    const float zoom = static_cast<float>(zoomSpeed);

    if (in.GetMouseButton(2) && in.GetKey("LeftAlt") && in.GetKey("LeftControl")) {
        // Scaling by the distance itself makes zoom steps finer near the target. `rotation` keeps
        // its last value in this branch and still places the camera below.
        desiredDistance += std::fabs(desiredDistance) * (mouseY * -kStep * zoom * 0.125f);
    } else if (in.GetMouseButton(0)) {
        xDeg += mouseX * xSpeed * kStep;
        yDeg = ClampAngle(yDeg - mouseY * ySpeed * kStep, static_cast<float>(yMinLimit),
                          static_cast<float>(yMaxLimit));
        desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
        TurnTowardDesired(zoomDampening * kStep);
        idleTimer = 0;
        idleSmooth = 0;
    } else {
        idleTimer += kStep;
        // A `rotateOnOff` of 0 or less turns idle rotation off. `idleSmooth` climbs faster as it
        // grows, up to 1, which eases the turn in: an `xSpeed` of 200 ends at 0.2 degrees per
        // call.
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            idleSmooth = Mathf::Clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
            xDeg += xSpeed * 0.001f * idleSmooth;
        }
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
        TurnTowardDesired(zoomDampening * kStep * 2);
    }

    float d = desiredDistance - in.GetAxis("Mouse ScrollWheel") * kStep * zoom * std::fabs(desiredDistance);
    if (d < minDistance)
        d = minDistance;
    else if (d > maxDistance)
        d = maxDistance;
    // With a current distance of 10, a goal of 6 and a factor of 0.1, this call reaches 9.6.
    currentDistance += (d - currentDistance) * Mathf::Clamp01(zoomDampening * kStep);
    // Keeping the limited value stops zoom input past a limit from piling up.
    desiredDistance = d;

    // Without a target the camera holds its last computed position.
    if (const Transform* target = targetObject.Get())
        position = target->position() - (rotation * Vector3::Forward() * currentDistance + targetOffset);
    transform().SetPosition(position);
}

}  // namespace rc

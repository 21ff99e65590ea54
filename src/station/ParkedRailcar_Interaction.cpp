/*
 * Drives the railcar doors through one slide at a time. A key press seen in OnTriggerStay sets the
 * targets and starts the slide; Update then moves the leaves while snapDoorsInState waits to
 * finish it. isMoving_ spans that whole time, so a press cannot take new targets from leaves in
 * mid-slide. inZone_ decides whether OnGUI draws the prompt.
 */
#include "station/ParkedRailcar_Interaction.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "station/DoorLeaves.h"
#include "station/Prompt.h"

namespace rc {

namespace {
constexpr float kDoorTravel = 0.8f;
}

void ParkedRailcar_Interaction::Settings(SettingList<ParkedRailcar_Interaction>& s) {
    s.Add("railCars", &ParkedRailcar_Interaction::railCars)
        .Add("speed", &ParkedRailcar_Interaction::speed)
        .Add("font", &ParkedRailcar_Interaction::font)
        .Add("doorSlideOpen", &ParkedRailcar_Interaction::doorSlideOpen)
        .Add("doorSlideClose", &ParkedRailcar_Interaction::doorSlideClose);
}

void ParkedRailcar_Interaction::Start() {
    if (railCars.empty()) {
        Log::Error(kNoCarsMessage);
        engine().Destroy(*this);
    }
    if (font.empty()) Log::Info(kNoFontMessage);
    // Adopted before the door search below, which looks through this object's children and would
    // miss the doors of cars still outside it.
    for (const Ref<SceneObject>& car : railCars)
        if (car) car->transform().SetParent(&transform(), true);
    for (RightDoor* d : sceneObject().GetComponentsInChildren<RightDoor>()) rightDoors.emplace_back(d);
    for (LeftDoor* d : sceneObject().GetComponentsInChildren<LeftDoor>()) leftDoors.emplace_back(d);
    if (rightDoors.size() != leftDoors.size()) {
        Log::Warning("Parked railcars have " + std::to_string(rightDoors.size()) + " right and " +
                     std::to_string(leftDoors.size()) + " left door leaves; the unpaired ones stay put");
        // With 5 right and 4 left leaves both lists are cut to 4, so SetDoorVector can use one
        // index for both.
        const std::size_t pairs = std::min(rightDoors.size(), leftDoors.size());
        rightDoors.resize(pairs);
        leftDoors.resize(pairs);
    }
}

void ParkedRailcar_Interaction::Update() {
    if (isMoving_) MoveDoors();
}

void ParkedRailcar_Interaction::MoveDoors() {
    // Capped at 1 so that a long frame cannot overshoot; at speed 1.2, a 0.02 s frame covers 0.024
    // of the remaining way.
    const float t = Mathf::Clamp01(time().deltaTime * speed);
    doorleaves::SlideToward(rightDoors, t);
    doorleaves::SlideToward(leftDoors, t);
}

void ParkedRailcar_Interaction::SetDoorVector(bool toOpen) {
    const float a = toOpen ? kDoorTravel : -kDoorTravel;
    for (std::size_t i = 0; i < rightDoors.size(); ++i) {
        if (rightDoors[i]) rightDoors[i]->SetDoorVector(a);
        if (leftDoors[i]) leftDoors[i]->SetDoorVector(a);
    }
}

// Stays are raised once per physics step: the first step of the frame E went down in starts the slide, and
// the later ones find it moving.
void ParkedRailcar_Interaction::OnTriggerStay(Collider& other) {
    if (!other.sceneObject().CompareTag("Player")) return;
    inZone_ = true;
    if (!input().GetKeyDown("E") || isMoving_) return;
    SetDoorVector(!opened_);
    isMoving_ = true;
    StartRoutine("snapDoorsInState", snapDoorsInState());
    playerPosition = other.transform().position();
    PlayAudio();
}

void ParkedRailcar_Interaction::OnTriggerExit(Collider& other) {
    if (other.sceneObject().CompareTag("Player")) inZone_ = false;
}

Routine ParkedRailcar_Interaction::snapDoorsInState() {
    co_await WaitForSeconds(2);
    isMoving_ = false;
    opened_ = !opened_;
    // Sliding by shares does not quite arrive, and the next targets are measured from where the
    // leaves stand, so without this the error would build up.
    doorleaves::PlaceAtTarget(rightDoors);
    doorleaves::PlaceAtTarget(leftDoors);
}

// opened_ flips when the slide ends, so here it still holds the state being left: true means the
// doors are now closing.
void ParkedRailcar_Interaction::PlayAudio() {
    AudioSource::PlayClipAtPoint(engine(), opened_ ? doorSlideClose : doorSlideOpen, playerPosition);
}

void ParkedRailcar_Interaction::OnGUI() {
    if (inZone_) DrawCenterPrompt(engine(), kPrompt, font);
}

}  // namespace rc

/*
 * Moves the train's door leaves by giving them new targets and letting Update slide them there.
 * Opening also sets the train's `trainStopped`, which is what starts Timer's stop countdown.
 */
#include "station/TrainDoors.h"

#include "platform/core/Mathf.h"
#include "platform/scene/Engine.h"
#include "station/DoorLeaves.h"
#include "station/Train1.h"

namespace rc {

using doorleaves::PlaceAtTarget;
using doorleaves::Retarget;
using doorleaves::SlideToward;

namespace {
constexpr float kDoorTravel = 0.8f;

}  // namespace

void TrainDoors::Settings(SettingList<TrainDoors>& s) {
    s.Operation("OpenDoors", &TrainDoors::OpenDoors);
}

void TrainDoors::Start() {
    for (RightDoor* d : sceneObject().GetComponentsInChildren<RightDoor>()) rightDoors.emplace_back(d);
    for (LeftDoor* d : sceneObject().GetComponentsInChildren<LeftDoor>()) leftDoors.emplace_back(d);
    train = engine().FindObjectOfType<Train1>();
}

void TrainDoors::Update() {
    if (!doorsMoving) return;
    // Clamping keeps the step at 1 or less when a frame lasts over a second.
    const float t = Mathf::Clamp01(time().deltaTime);
    SlideToward(rightDoors, t);
    SlideToward(leftDoors, t);
}

void TrainDoors::OpenDoors() {
    Retarget(rightDoors, kDoorTravel);
    Retarget(leftDoors, kDoorTravel);
    doorsMoving = true;
    StartRoutine("SnapDoorsOpen", SnapDoorsOpen());
    // Start may have run before a train could be found.
    if (!train) train = engine().FindObjectOfType<Train1>();
    if (train) train->trainStopped = true;
}

void TrainDoors::CloseDoors() {
    Retarget(rightDoors, -kDoorTravel);
    Retarget(leftDoors, -kDoorTravel);
    doorsMoving = true;
}

void TrainDoors::SecureDoors() {
    PlaceAtTarget(rightDoors);
    PlaceAtTarget(leftDoors);
}

Routine TrainDoors::SnapDoorsOpen() {
    // Closing must not begin within these 3 s, or the leaves would snap to the closed targets;
    // Timer's stop of about 19.8 s leaves ample room.
    co_await WaitForSeconds(3);
    SecureDoors();
}

}  // namespace rc

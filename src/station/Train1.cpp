/*
 * Runs the train's visit as timed routines around animator triggers. LaunchTrain announces and
 * shows it, the doors and Timer handle the stop, and TrainDepart starts the door closing and the
 * pull-out side by side. `playerInside_`, kept by the trigger callbacks, sets the sound levels and
 * decides how the departure ends.
 */
#include "station/Train1.h"

#include "flow/CameraShake.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Light.h"
#include "platform/scene/Renderer.h"
#include "station/TrainDoors.h"

namespace rc {

namespace {
constexpr float kShowDelay = 20;
constexpr float kStationVolumeInside = 0.4f, kStationVolumeOutside = 0.9f, kStationVolumeRiding = 0.2f;
constexpr float kTrainVolumeInside = 1, kTrainVolumeOutside = 0.6f;
}  // namespace

void Train1::Settings(SettingList<Train1>& s) {
    s.Add("mainPASystem", &Train1::mainPASystem)
        .Add("trainArriving", &Train1::trainArriving)
        .Add("ambient", &Train1::ambient)
        .Add("announcement", &Train1::announcement)
        .Add("leaving", &Train1::leaving)
        .Operation("TrainLaunch", &Train1::TrainLaunch);
}

void Train1::Start() {
    anim = GetComponent<Animator>();
    td = GetComponent<TrainDoors>();
    current = GetComponent<AudioSource>();
    for (Light* l : sceneObject().GetComponentsInChildren<Light>()) lights.emplace_back(l);
    startPos_ = transform().localPosition;
    // The train waits unseen until LaunchTrain shows it.
    SetVisible(false);
}

void Train1::SetVisible(bool visible) {
    for (const Ref<Light>& l : lights)
        if (l) l->SetEnabled(visible);
    // Gathered anew each time: whatever rides along is shown and hidden with the train.
    for (Renderer* r : sceneObject().GetComponentsInChildren<Renderer>()) r->SetEnabled(visible);
}

void Train1::TrainLaunch() {
    StartRoutine("LaunchTrain", LaunchTrain(kShowDelay));
}

Routine Train1::LaunchTrain(float s) {
    mainPASystem->Stop();
    mainPASystem->clip = trainArriving;
    mainPASystem->Play();
    co_await WaitForSeconds(s);
    SetVisible(true);
    anim->SetTrigger("LaunchTrain");
}

// Both routines count from this call: the doors are secured at 3 s and the train pulls out at 4 s,
// so Depart's wait must stay the longer one.
void Train1::TrainDepart() {
    if (playerInside_) mainPASystem->volume = kStationVolumeRiding;
    StartRoutine("leaveStation", leaveStation());
    StartRoutine("Depart", Depart());
}

Routine Train1::leaveStation() {
    td->CloseDoors();
    co_await WaitForSeconds(3);
    current->Stop();
    current->clip = leaving;
    current->Play();
    // Snaps the leaves shut in case the slide has not finished, then stops the sliding.
    td->SecureDoors();
    td->doorsMoving = false;
}

Routine Train1::Depart() {
    co_await WaitForSeconds(4);
    anim->SetTrigger("depart");
    mainPASystem->clip = ambient;
    mainPASystem->Play();
    // The one moment that decides between a ride away and a reset.
    if (playerInside_) {
        // The reload comes 20 s after this point, 24 s after TrainDepart.
        EnableCameraShake();
        StartRoutine("RestartLevel", RestartLevel());
    } else {
        StartRoutine("DisableTrain", DisableTrain());
    }
}

void Train1::EnableCameraShake() {
    // A camera without a shake gets a weak one, added disabled; a shake already there keeps its
    // own strength. The last line then enables whichever is found.
    if (Camera* main = Camera::main(engine()); main && !main->GetComponent<CameraShake>()) {
        CameraShake& shake = main->sceneObject().AddComponent<CameraShake>();
        shake.shakeAmount = 0.01f;
        shake.SetEnabled(false);
    }
    if (CameraShake* shake = engine().FindObjectOfType<CameraShake>()) shake->SetEnabled(true);
}

Routine Train1::RestartLevel() {
    co_await WaitForSeconds(20);
    engine().LoadScene(kSceneName);
}

// Ends 34 s after TrainDepart. With Timer's delay of 30 the next train shows after about 29.7 + 20
// = 49.7 s, so the reset is done by then; a much shorter delay would let this hide the new train.
Routine Train1::DisableTrain() {
    co_await WaitForSeconds(30);
    SetVisible(false);
    anim->SetTrigger("reset");
    mainPASystem->volume = 1;
    transform().localPosition = startPos_;
}

void Train1::MakeAnnouncementInsideTrain() {
    // Boarding sets the blend to 0 and leaving sets it to 1, but a player who has not boarded yet
    // has set neither.
    if (!playerInside_) current->spatialBlend = 1;
    current->clip = announcement;
    current->Play();
}

// The audio sources may already be gone when a scene is torn down and its colliders leave the volume.
void Train1::OnTriggerEnter(Collider& other) {
    // Halts the leaves where they are; the pending SecureDoors call, from SnapDoorsOpen or
    // leaveStation, still puts them at their targets.
    if (td) td->doorsMoving = false;
    playerInside_ = true;
    other.transform().SetParent(&transform(), true);
    if (mainPASystem) mainPASystem->volume = kStationVolumeInside;
    if (current) {
        current->volume = kTrainVolumeInside;
        current->spatialBlend = 0;
    }
}

void Train1::OnTriggerExit(Collider& other) {
    // Undoes the parenting from OnTriggerEnter, so the train no longer carries whoever stepped
    // off.
    other.transform().SetParent(nullptr, true);
    playerInside_ = false;
    if (current) {
        current->volume = kTrainVolumeOutside;
        current->spatialBlend = 1;
    }
    if (mainPASystem) mainPASystem->volume = kStationVolumeOutside;
}

void Train1::OnGUI() {
    if (!playerInside_) return;
    GuiStyle style;
    style.fontSize = 22;
    style.normal.textColor = Color::White();
    const float height = static_cast<float>(engine().screen.height);
    // On a screen 720 pixels high the label's y is 670.
    Gui::Label(Rect(50, height - 50, 300, 45), kBoardingWarning, style);
}

}  // namespace rc

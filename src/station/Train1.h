#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace rc {

class Animator;
class Light;
class TrainDoors;

// The station's demonstration train. The timetable (Timer) announces it and starts its departure; the train
// shows itself, runs its arrival animation (which opens the doors), and when it pulls out either reloads the
// station with the player aboard or hides itself and goes back to its waiting place for the next run.
// Whatever enters the car's trigger volume counts as the player and rides along as a child of the train.
class Train1 : public Component {
public:
    Ref<AudioSource> mainPASystem;  // the station's public-address speaker
    std::shared_ptr<const AudioClip> trainArriving;
    std::shared_ptr<const AudioClip> ambient;
    std::shared_ptr<const AudioClip> announcement;
    std::shared_ptr<const AudioClip> leaving;
    // From the moment the doors start to open until the board ends the stop.
    bool trainStopped = false;

    static constexpr const char* kBoardingWarning =
        "If you remain inside the train, the level will be reloaded";
    static constexpr const char* kSceneName = "demo";

    static void Settings(SettingList<Train1>& s);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnGUI() override;

    // Announces a train now and shows it 20 s later.
    void TrainLaunch();
    // Announces a train now and shows it after `s` seconds.
    Routine LaunchTrain(float s);
    // Closes the doors and pulls out.
    void TrainDepart();
    void MakeAnnouncementInsideTrain();

    bool playerInside() const { return playerInside_; }
    // Where the train stood before its first frame; a reset puts it back there.
    Vector3 startPosition() const { return startPos_; }

private:
    Routine leaveStation();
    Routine Depart();
    Routine RestartLevel();
    Routine DisableTrain();
    void SetVisible(bool visible);
    void EnableCameraShake();

    std::vector<Ref<Light>> lights;
    bool playerInside_ = false;
    Ref<AudioSource> current;
    Ref<Animator> anim;
    Ref<TrainDoors> td;
    Vector3 startPos_;
};

}  // namespace rc

#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

class RLGame;

// The rocket launcher on the truck. One checkpoint at a time is the target, and the arrow points at it.
// Standing still in the target's "StartArea" shows the door control; then the controls step through the
// launcher's clips: deploy the supports ("Opora_ready"), raise the rocket ("Rocket_ready"), fire
// ("Rocket_fire", 9 s of scaled time with the afterburner on), lower it ("Rocket_disable"), and the truck is
// free again with a new target and a launch bonus of 500 to 999.
class BigRedButton : public Component {
public:
    static constexpr float kFiringSeconds = 9;
    static constexpr const char* kAreaTag = "StartArea";

    std::vector<Ref<SceneObject>> checkpoints;  // at least one
    Ref<SceneObject> target;
    Ref<SceneObject> arrow;
    Ref<SceneObject> afterburner;
    Ref<Animation> topolAnim;

    static void Settings(SettingList<BigRedButton>& s);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override { CheckDoorControl(other); }
    void OnTriggerStay(Collider& other) override { CheckDoorControl(other); }

    void ReadyOpora();
    void ReadyRocket();
    void ReadyLaunch();
    void ReadyDisable();
    void LaunchIsOver();

    bool firing() const { return !disable; }
    float firingTimeLeft() const { return timeToDisable; }

private:
    void CheckDoorControl(Collider& other);
    void PickTarget();
    RLGame& Game() const;
    Animation& Anim() const;

    Ref<RLGame> RL;
    float timeToDisable = kFiringSeconds;
    bool disable = true;
};

}  // namespace rc

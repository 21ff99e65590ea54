#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"
#include "station/LeftDoor.h"
#include "station/RightDoor.h"

namespace rc {

// The trigger zone in front of parked railcars: it adopts the cars, offers "Press E to open/close railcar"
// while the player stands in it, and on E slides every door leaf of the cars open or shut over 2 s, playing
// the slide sound where the player stands. Presses during a slide are ignored.
class ParkedRailcar_Interaction : public Component {
public:
    std::vector<Ref<SceneObject>> railCars;
    float speed = 1.2f;  // share of the remaining way per second
    std::string font;
    std::shared_ptr<const AudioClip> doorSlideOpen;
    std::shared_ptr<const AudioClip> doorSlideClose;

    static constexpr const char* kPrompt = "Press E to open/close railcar";
    static constexpr const char* kNoCarsMessage =
        "Parked Railcar class doesn't have any trains assigned in the inspector!";
    static constexpr const char* kNoFontMessage =
        "Font not assigned for ParkedRailcar interactions class. UI message will not display properly.";

    static void Settings(SettingList<ParkedRailcar_Interaction>& s);

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnGUI() override;

    bool opened() const { return opened_; }
    bool isMoving() const { return isMoving_; }
    bool inZone() const { return inZone_; }
    const std::vector<Ref<RightDoor>>& RightDoors() const { return rightDoors; }
    const std::vector<Ref<LeftDoor>>& LeftDoors() const { return leftDoors; }

private:
    void SetDoorVector(bool toOpen);
    void MoveDoors();
    void PlayAudio();
    Routine snapDoorsInState();

    std::vector<Ref<RightDoor>> rightDoors;
    std::vector<Ref<LeftDoor>> leftDoors;
    bool opened_ = false;
    bool isMoving_ = false;
    Vector3 playerPosition;
    bool inZone_ = false;
};

}  // namespace rc

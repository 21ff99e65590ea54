#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "station/LeftDoor.h"
#include "station/RightDoor.h"

namespace rc {

class Train1;

// The doors of the train: every door leaf on the train slides toward its target while `doorsMoving` is set.
// The arrival animation calls OpenDoors when the train stands at the platform; the train closes them when it
// leaves.
class TrainDoors : public Component {
public:
    bool doorsMoving = false;

    static void Settings(SettingList<TrainDoors>& s);

    void Start() override;
    void Update() override;

    // Opens every leaf 0.8 units and marks the train as stopped; the leaves are snapped open after 3 s.
    void OpenDoors();
    // Sends every leaf 0.8 units back.
    void CloseDoors();
    // Places every leaf exactly at its target.
    void SecureDoors();

    const std::vector<Ref<RightDoor>>& RightDoors() const { return rightDoors; }
    const std::vector<Ref<LeftDoor>>& LeftDoors() const { return leftDoors; }

private:
    Routine SnapDoorsOpen();

    std::vector<Ref<RightDoor>> rightDoors;
    std::vector<Ref<LeftDoor>> leftDoors;
    Ref<Train1> train;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

class RLGame;

// A trigger volume at a level border that pushes the mission's vehicle back into the playing area, along the
// volume's own forward axis, from wherever the vehicle is, and sets it upright at rest.
class PlayerRespawner : public Component {
public:
    float respDistanceFromBorder = 50;

    static constexpr const char* kNoMissionMessage =
        "PlayerRespawner found no mission controller with a vehicle";

    static void Settings(SettingList<PlayerRespawner>& s);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<RLGame> GS;
};

}  // namespace rc

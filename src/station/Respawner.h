#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace rc {

// A trigger volume (a fall zone) that puts the player back at the scene object named "Respawn", keeping the
// player's rotation.
class Respawner : public Component {
public:
    static constexpr const char* kRespawnName = "Respawn";
    static constexpr const char* kNoRespawnMessage = "Respawner found no scene object named \"Respawn\"";

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Transform> location;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

class ParticleSystem;
class ParticleSystemRenderer;

// Keeps the particle system on its object moving in real time while the game's time scale is (nearly) 0, as
// it is after a mission's game over, so that end-panel effects still play. At a running time scale the system
// plays on its own and this does nothing. Its renderer is put in front of the others of its layer.
class ParticleNoTimeScale : public Component {
public:
    static constexpr float kFrozenBelow = 0.01f;

    void Awake() override;
    void Update() override;

private:
    Ref<ParticleSystem> particle;
    Ref<ParticleSystemRenderer> psRenderer;
};

}  // namespace rc

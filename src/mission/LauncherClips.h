#pragma once

#include <memory>
#include <vector>

#include "platform/scene/AnimationClip.h"

namespace rc {

// The launcher's animation set, played by the Animation on the launcher object. It moves the launcher's
// children: the four supports "SupportFL", "SupportFR", "SupportRL", "SupportRR", the rail "Rail" that
// tilts the rocket up, and the rocket "Rail/Rocket" that rides on it.
class LauncherClips {
public:
    static constexpr float kOporaReadySeconds = 2.0f;     // supports down
    static constexpr float kRocketReadySeconds = 2.5f;    // rail raised
    static constexpr float kRocketFireSeconds = 9.0f;     // the rocket leaves along the rail
    static constexpr float kRocketDisableSeconds = 3.0f;  // rail lowered, a fresh rocket seated, supports up
    static constexpr float kRailPitch = -55.0f;           // degrees about the rail's x axis when raised

    static constexpr const char* kSupports[4] = {"SupportFL", "SupportFR", "SupportRL", "SupportRR"};

    // Where each support sits stowed and deployed, local to the launcher.
    static Vector3 StowedSupport(int index);
    static Vector3 DeployedSupport(int index);

    // "Opora_ready", "Rocket_ready", "Rocket_fire", "Rocket_disable", in that order.
    static std::vector<std::shared_ptr<const AnimationClip>> Make();
};

}  // namespace rc

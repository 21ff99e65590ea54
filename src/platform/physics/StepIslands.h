#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace rc {

// Bullet's island manager, walking only what its two passes of a step change: the rigid bodies and the
// objects added since the last step (for which it writes the marks of a static object once). A static or
// kinematic object keeps those marks (no island, no solver body, a full hit fraction) from then on, so the
// islands, their numbering and their order are Bullet's own. Works in a StepWorld only.
class StepIslands final : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;
};

}  // namespace rc

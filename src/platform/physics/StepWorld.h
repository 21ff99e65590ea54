#pragma once

#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace rc {

// Bullet's discrete dynamics world, with the walks of a step that need only some objects kept to those: the
// box update (the objects that are active), the saving of kinematic motion (the rigid bodies) and the island
// passes (the rigid bodies and the objects just added, through StepIslands). Bullet walks every collision
// object for each, which in a city of tens of thousands of static colliders is most of an otherwise empty
// step. The objects visited and their order (that of the world's array) are Bullet's own.
//
// Static objects sleep unless woken: a static object becomes active only when it is added or when its owner
// wakes it, and it must then be passed to NoteAwake. Rigid bodies are always looked at.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* configuration);

    // A static object that was woken (its activation state set so that it is active for a step); one out of
    // the world is noted when it is added.
    void NoteAwake(btCollisionObject& object);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

    // For the island passes: the rigid bodies and the objects added since the last passes, in the world's
    // order; then the end of the passes.
    const std::vector<btCollisionObject*>& IslandObjects();
    void IslandsStored();

private:
    void Forget(btCollisionObject* object);
    // `others` (objects that are not rigid bodies) and the rigid bodies, in the world's order.
    void InOrderWithBodies(const std::unordered_set<btCollisionObject*>& others,
                           std::vector<btCollisionObject*>& out);
    bool InWorld(const btCollisionObject* object) const;

    std::vector<btRigidBody*> bodies_;                    // every rigid body in the world
    std::unordered_set<btCollisionObject*> maybeActive_;  // other objects added or woken, until seen asleep
    std::unordered_set<btCollisionObject*> fresh_;        // other objects added since the last island passes
    std::vector<btCollisionObject*> visit_;               // scratch of updateAabbs
    std::vector<btCollisionObject*> islands_;             // what IslandObjects gives
    std::vector<btCollisionObject*> others_;              // scratch of InOrderWithBodies
    bool bodiesInOrder_ = true;                           // bodies_ is in the world's order
};

}  // namespace rc

/*
 * Groups touching bodies into islands for Bullet while walking just the step world's island
 * objects. The first pass numbers the movable ones and unites those in contact; the second stores
 * each one's island, so both must walk the same objects in the same order.
 */
#include "platform/physics/StepIslands.h"

#include <cassert>

#include "platform/physics/StepWorld.h"

namespace rc {

void StepIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    int index = 0;
    for (btCollisionObject* o : static_cast<StepWorld*>(world)->IslandObjects()) {
        // Only movable objects use up a number: for dynamic, static, dynamic the tags are 0, none,
        // 1.
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void StepIslands::storeIslandActivationState(btCollisionWorld* world) {
    StepWorld& step = *static_cast<StepWorld*>(world);
    int index = 0;
    for (btCollisionObject* o : step.IslandObjects()) {
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(getUnionFind().find(index));
            // Bullet reads this field later as a position in the world's full object array, which
            // the running index need not match.
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
    step.IslandsStored();
#ifndef NDEBUG
    // What was left out must be as Bullet's own walk would have left it.
    const btCollisionObjectArray& all = world->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        assert(btRigidBody::upcast(o) || (o->isStaticOrKinematicObject() && o->getIslandTag() == -1 &&
                                          o->getCompanionId() == -2 && o->getHitFraction() == 1));
    }
#endif
}

}  // namespace rc

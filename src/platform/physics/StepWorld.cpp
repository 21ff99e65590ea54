#include "platform/physics/StepWorld.h"

#include <algorithm>
#include <cassert>

namespace rc {

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {}

void StepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (btRigidBody* body = btRigidBody::upcast(object))
        bodies_.push_back(body);
    else
        maybeActive_.push_back(object);
}

void StepWorld::removeCollisionObject(btCollisionObject* object) {
    Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void StepWorld::Forget(btCollisionObject* object) {
    if (btRigidBody* body = btRigidBody::upcast(object))
        std::erase(bodies_, body);
    else
        std::erase(maybeActive_, object);
}

bool StepWorld::InWorld(const btCollisionObject* object) const {
    const int i = object->getWorldArrayIndex();
    return i >= 0 && i < m_collisionObjects.size() && m_collisionObjects[i] == object;
}

void StepWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // Woken objects that went to sleep again, or left the world, are dropped; the rest are visited in the
    // world's order, as Bullet's own walk would reach them.
    std::erase_if(maybeActive_, [&](const btCollisionObject* o) { return !InWorld(o) || !o->isActive(); });
    visit_.assign(maybeActive_.begin(), maybeActive_.end());
    visit_.insert(visit_.end(), bodies_.begin(), bodies_.end());
    std::sort(visit_.begin(), visit_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    visit_.erase(std::unique(visit_.begin(), visit_.end()), visit_.end());
    for (btCollisionObject* o : visit_)
        if (o->isActive()) updateSingleAabb(o);
#ifndef NDEBUG
    // Every active object must have been among those visited: a static object woken without NoteAwake
    // would keep a stale box.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject* o = m_collisionObjects[i];
        assert(!o->isActive() ||
               std::binary_search(visit_.begin(), visit_.end(), o,
                                  [](const btCollisionObject* a, const btCollisionObject* b) {
                                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                                  }));
    }
#endif
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    // Each body's own state: the order does not matter.
    for (btRigidBody* body : bodies_)
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
}

}  // namespace rc

#include "platform/physics/StepWorld.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <new>

#include "platform/physics/StepIslands.h"

namespace rc {

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The base made its own island manager; it frees whichever it owns through the virtual destructor.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(StepIslands), 16)) StepIslands();
}

namespace {

bool ByWorldIndex(const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
}

}  // namespace

void StepWorld::InOrderWithBodies(const std::unordered_set<btCollisionObject*>& others,
                                  std::vector<btCollisionObject*>& out) {
    // Objects join at the end of the world's array, so the bodies stay in its order until one leaves.
    if (!bodiesInOrder_) {
        std::sort(bodies_.begin(), bodies_.end(), ByWorldIndex);
        bodiesInOrder_ = true;
    }
    others_.assign(others.begin(), others.end());
    std::sort(others_.begin(), others_.end(), ByWorldIndex);
    out.clear();
    std::merge(others_.begin(), others_.end(), bodies_.begin(), bodies_.end(), std::back_inserter(out),
               ByWorldIndex);
}

const std::vector<btCollisionObject*>& StepWorld::IslandObjects() {
    InOrderWithBodies(fresh_, islands_);
    return islands_;
}

void StepWorld::IslandsStored() {
    if (fresh_.empty()) return;
    fresh_.clear();
    // After many objects at once, clearing the buckets would cost as much as the walk this saves.
    if (fresh_.bucket_count() > 64) fresh_.rehash(0);
}

void StepWorld::NoteAwake(btCollisionObject& object) {
    if (InWorld(&object)) maybeActive_.insert(&object);
}

void StepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        bodies_.push_back(body);
    } else {
        maybeActive_.insert(object);
        fresh_.insert(object);
    }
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
    // The world fills the gap with its last object.
    bodiesInOrder_ = false;
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        std::erase(bodies_, body);
    } else {
        maybeActive_.erase(object);
        fresh_.erase(object);
    }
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
    // Woken objects that went to sleep again are dropped; the rest are visited in the world's order, as
    // Bullet's own walk would reach them.
    std::erase_if(maybeActive_, [](const btCollisionObject* o) { return !o->isActive(); });
    InOrderWithBodies(maybeActive_, visit_);
    for (btCollisionObject* o : visit_)
        if (o->isActive()) updateSingleAabb(o);
#ifndef NDEBUG
    // Every active object must have been among those visited: a static object woken without NoteAwake
    // would keep a stale box.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject* o = m_collisionObjects[i];
        assert(!o->isActive() || std::binary_search(visit_.begin(), visit_.end(), o, ByWorldIndex));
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

/*
 * Passes calls on to the parts that hold the physics state and fixes the order in which those
 * parts work together. A fixed step syncs transforms into Bullet, simulates, writes poses back and
 * only then collects and delivers events. Two flags steer the rest: stepping_ keeps queries made
 * inside the simulation from syncing, and shuttingDown_ keeps leaving colliders from raising
 * exits.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactEvents.h"
#include "platform/physics/RayQueries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ValueGuard.h"
#include "platform/scene/Engine.h"

namespace rc {

// Members are built in their declaration order, so scene_ and sync_ must stay declared before
// queries_, which takes references to both.
PhysicsWorld::PhysicsWorld()
    : scene_(std::make_unique<BulletScene>()),
      sync_(std::make_unique<BodySync>(*scene_)),
      events_(std::make_unique<ContactEvents>()),
      queries_(std::make_unique<RayQueries>(*scene_, *sync_)) {}

PhysicsWorld::~PhysicsWorld() {
    // The slots go (out of Bullet's world, the components unlinked) before Bullet's world itself.
    queries_.reset();
    events_.reset();
    // scene_ is not reset here: members are destroyed after this body has run, so Bullet's world
    // outlives the slots.
    sync_.reset();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return engine.AddSystem<PhysicsWorld>();
}

Vector3 PhysicsWorld::gravity() const {
    return sync_->gravity();
}

void PhysicsWorld::SetGravity(Vector3 value) {
    if (!ValueGuard::Finite(value)) {
        Log::Error("PhysicsWorld: gravity " + ValueGuard::Text(value) + " is not finite; it stays " +
                   ValueGuard::Text(gravity()));
        return;
    }
    sync_->SetGravity(value);
}

void PhysicsWorld::Shutdown(Engine&) {
    // The engine is about to destroy every object: no more events for game code.
    shuttingDown_ = true;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return scene_->world();
}

// ---- Registration ----------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    sync_->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    // A collider without a slot has nothing to end, and the dereference below needs one.
    if (!collider.slot_) return;
    // The trigger pairs it was in end now, while both colliders are still there to be named.
    std::vector<ContactEvents::Event> exits = events_->EndPairsOf(*collider.slot_);
    // The exits are held in a local vector, so they outlast the slot; hooks run only once the
    // collider is out.
    sync_->RemoveCollider(collider);
    // At shutdown the pairs are still ended and the slot still removed; only the delivery is
    // skipped.
    if (shuttingDown_) return;
    events_->Deliver(exits);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    sync_->AddBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    sync_->RemoveBody(body);
}

void PhysicsWorld::ReleaseBody(Rigidbody& body) {
    sync_->ReleaseBody(body);
}

void PhysicsWorld::ApplyBodySettings(BodySlot& body) {
    sync_->ApplyBodySettings(body);
}

bool PhysicsWorld::ColliderBounds(const Collider& collider, Vector3& min, Vector3& max) {
    if (autoSyncTransforms && !stepping_) sync_->Sync(BodySync::SyncFor::Everything);
    return sync_->ColliderBounds(collider, min, max);
}

// ---- Stepping and queries --------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    sync_->Sync(BodySync::SyncFor::Everything);
}

void PhysicsWorld::FixedStep(Engine&, float dt) {
    sync_->Sync(BodySync::SyncFor::Step);
    sync_->BeforeStep();
    // Ray casts from inside the step (the vehicle's wheels) find everything in place already.
    stepping_ = true;
    scene_->PrepareStep();
    // With 0 as the substep limit Bullet takes one step of exactly dt: 0.02 simulates 0.02 s, not
    // a number of its default 1/60 s substeps.
    scene_->world().stepSimulation(dt, 0);
    stepping_ = false;
    sync_->AfterStep();
    // Events come after the poses are written back and stepping_ is cleared, so hooks read this
    // step's transforms and their ray casts sync again.
    events_->Collect(*scene_);
    events_->DeliverPending();
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggers queryTriggers) {
    // The last argument asks for a sync before the cast; it is false inside a step even when
    // autoSyncTransforms is on.
    return queries_->Raycast(ray, maxDistance, layerMask, hit, queryTriggers == QueryTriggers::Collide,
                             autoSyncTransforms && !stepping_);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggers queryTriggers) {
    return queries_->RaycastAll(ray, maxDistance, layerMask, queryTriggers == QueryTriggers::Collide,
                                autoSyncTransforms && !stepping_);
}

}  // namespace rc

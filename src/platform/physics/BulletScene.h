#pragma once

#include <memory>

class btCollisionDispatcher;
class btCollisionObject;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace rc {

class StepWorld;

// Bullet's discrete dynamics world and how the physics world files its objects there: the broadphase group of
// each kind of object, a filter that keeps the colliders of one body apart, and a near callback that leaves
// trigger pairs of convex shapes to the exact overlap test of the contact events.
class BulletScene {
public:
    // What a Bullet object's user pointer points at: a ColliderSlot or a BodySlot.
    enum ObjectTag : int { kColliderObject = 1, kBodyObject = 2 };

    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    btDiscreteDynamicsWorld& world();
    btDbvtBroadphase& broadphase() { return *broadphase_; }
    const btDbvtBroadphase& broadphase() const { return *broadphase_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

    // A collider's own object: static, or following a body (kinematic); trigger or solid.
    void AddColliderObject(btCollisionObject& object, bool trigger, bool onBody);
    void AddBody(btRigidBody& body, bool kinematic);
    // A static object set active for the next step: the step updates the boxes of active objects only.
    void NoteAwake(btCollisionObject& object);

    // Whether a pair skips Bullet's contact generation for the overlap test: trigger pairs (a trigger needs
    // no contact points, and deep overlaps send Bullet into its slow penetration solver), unless a mesh or
    // height field is in it, which the overlap test cannot handle.
    static bool TestedForOverlap(const btCollisionObject& a, const btCollisionObject& b);

    // Before every step: how much of the static box tree the step re-sorts. Bullet re-sorts a hundredth of
    // it each step for a while after any static object is added; with tens of thousands of static colliders
    // (a grid city) that is most of a step's time, so past kManyStatics it re-sorts one branch a step.
    void PrepareStep();
    static constexpr int kManyStatics = 4096;

private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<StepWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    int defaultFixedUpdates_ = 0;  // Bullet's own share of the static tree re-sorted a step, in percent
};

}  // namespace rc

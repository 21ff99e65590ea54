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

    btDiscreteDynamicsWorld& world() { return *world_; }
    btDbvtBroadphase& broadphase() { return *broadphase_; }
    const btDbvtBroadphase& broadphase() const { return *broadphase_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

    // A collider's own object: static, or following a body (kinematic); trigger or solid.
    void AddColliderObject(btCollisionObject& object, bool trigger, bool onBody);
    void AddBody(btRigidBody& body, bool kinematic);

    // Whether a pair skips Bullet's contact generation for the overlap test: trigger pairs (a trigger needs
    // no contact points, and deep overlaps send Bullet into its slow penetration solver), unless a mesh or
    // height field is in it, which the overlap test cannot handle.
    static bool TestedForOverlap(const btCollisionObject& a, const btCollisionObject& b);

private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
};

}  // namespace rc

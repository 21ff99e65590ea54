#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/TransformChain.h"

namespace rc {

class Rigidbody;
struct ColliderSlot;

// The physics world's bookkeeping of one Rigidbody, from its first OnEnable to its OnDestroy: its compound of
// colliders, its Bullet body, and the settings and pose last applied. Made and owned by BodySync.
struct BodySlot {
    Rigidbody* rigidbody;  // valid until its OnDestroy
    int id;
    bool enabled = false;
    bool inWorld = false;
    bool dirty = true;  // the compound needs rebuilding
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> children;  // compound order
    std::vector<ColliderSlot*> members;   // every collider whose body this is, compound children or not
    // The settings as last applied to Bullet.
    bool settingsApplied = false;
    bool kinematic = false;
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = true;
    int constraints = 0;
    // The transform's pose as last written or applied, and its parent chain: a difference means it was moved.
    Vector3 position;
    Quaternion rotation;
    TransformChain chain;
    Vector3 velocityBeforeStep;
    bool activeBeforeStep = false;
    bool posed = false;     // position and rotation above were accepted: a refused pose falls back on them
    bool refused = false;   // out of Bullet: refused before it ever had a pose
    bool refusing = false;  // refused (and said so) since it was last accepted
};

}  // namespace rc

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Layers.h"

class btDiscreteDynamicsWorld;

namespace rc {

class BodySync;
class BulletScene;
class Collider;
class ContactEvents;
class Engine;
class RayQueries;
class Rigidbody;
struct BodySlot;
struct ColliderSlot;
struct RaycastHit;
enum class ChainState;

// Whether ray casts hit trigger colliders (by default they do, as in common engines).
enum class QueryTriggers { Collide, Ignore };

// The physics of one engine, on Bullet's discrete dynamics world: colliders and rigid bodies register
// themselves while enabled, each fixed step simulates 0.02 s and delivers the trigger and collision events of
// that step, and ray casts see every enabled collider.
//
// A fixed step: colliders and kinematic bodies move to where their transforms are (a collider's pose is its
// object's world pose, children included, its shape scaled by the object's lossy scale); Bullet steps by
// exactly the step; dynamic bodies write their poses to their transforms; then the events of the step go out.
//
// Events. A pair of colliders reports only when at least one of them is simulated with a Rigidbody (kinematic
// counts); two solid colliders report a collision only when one of them is dynamic. A trigger pair raises
// OnTriggerEnter in the first step its shapes overlap, OnTriggerStay in each later step while they do, and
// OnTriggerExit in the first step they do not; two solid colliders raise OnCollisionEnter once when they
// start touching. Each event goes to every component of both colliders' objects, and of the objects of
// their rigid bodies when those differ, each side hearing of the other collider. Events are collected after
// the step and delivered in the order of the pairs' colliders' creation; hooks may destroy, disable or
// deactivate anything meanwhile, and an event whose pair has ended by then is dropped. A collider that leaves
// the world (disabled, destroyed, or its object deactivated) raises the exits of its trigger pairs at once,
// from its OnDisable, while both colliders are still there to be named.
//
// Bad values. Every size, centre, scale, position and rotation is judged where it would reach Bullet (whose
// box tree breaks on boxes that are not finite): a shape or pose that is not finite, or any part of which
// would lie more than kReach from the origin on an axis, is refused with one error naming the object and
// its values. The collider or body keeps its last good shape and pose (a collider that never had one stays
// out of the world; a terrain too, as its old field would read a map laid out anew) until it is given good
// values again. Velocities, forces, gravity and rays that are not finite are refused the same way.
//
// The world is a facade over its parts, each private to this package: BulletScene (Bullet's objects and how
// ours are filed there), BodySync (the colliders' and bodies' slots, their topology, placing and syncing),
// ContactEvents (the pairs touching and their events) and RayQueries (the ray casts).
class PhysicsWorld final : public EngineSystem {
public:
    // How far from the origin, on each axis, any part of a collider or body may lie, in metres (1000 km:
    // float positions there still resolve 6 cm). Also the fastest a body may be set moving, in m/s.
    static constexpr float kReach = 1e6f;

    // Bookkeeping of one collider and of one body in Bullet's world, and how a collider's transforms
    // compare with those it was last synced with.
    using ColliderSlot = rc::ColliderSlot;
    using BodySlot = rc::BodySlot;
    using ChainState = rc::ChainState;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    Vector3 gravity() const;
    void SetGravity(Vector3 value);

    // Queries first bring colliders to their transforms, so a transform moved just before is seen. Code that
    // casts many rays in a row without moving anything may turn this off and call SyncTransforms itself.
    bool autoSyncTransforms = true;
    void SyncTransforms();

    // The nearest hit within maxDistance on a collider whose object's layer is in layerMask; `hit` is written
    // only when there is one. Terrains are hit only from above, through their own intersection (not
    // Bullet's): written heights count at once; a different TerrainData given to a Terrain counts from the
    // next step or SyncTransforms. Casts from inside a step (Bullet actions) see the bodies as the step has
    // them.
    bool Raycast(const Ray& ray, float maxDistance = Mathf::kInfinity,
                 int layerMask = Layers::kDefaultRaycastMask, RaycastHit* hit = nullptr,
                 QueryTriggers queryTriggers = QueryTriggers::Collide);
    // Every collider the ray meets (the nearest point of each), nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::kInfinity,
                                       int layerMask = Layers::kDefaultRaycastMask,
                                       QueryTriggers queryTriggers = QueryTriggers::Collide);

    void FixedStep(Engine& engine, float dt) override;
    // From here on, colliders that go raise no more events: the engine is tearing the scene down.
    void Shutdown(Engine& engine) override;

    // Bullet's world, for packages that add their own Bullet actions (the vehicle).
    btDiscreteDynamicsWorld& bullet();

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    bool ColliderBounds(const Collider& collider, Vector3& min, Vector3& max);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ReleaseBody(Rigidbody& body);
    void ApplyBodySettings(BodySlot& body);

    std::unique_ptr<BulletScene> scene_;
    std::unique_ptr<BodySync> sync_;
    std::unique_ptr<ContactEvents> events_;
    std::unique_ptr<RayQueries> queries_;
    bool shuttingDown_ = false;
    bool stepping_ = false;
};

}  // namespace rc

// Callers of the ray casts get the hit type with the world, as its end needs the world declared.
#include "platform/physics/RaycastHit.h"

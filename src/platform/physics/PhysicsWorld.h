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

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace rc {

class Collider;
class Engine;
class Rigidbody;
struct RaycastHit;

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
class PhysicsWorld final : public EngineSystem {
public:
    // How far from the origin, on each axis, any part of a collider or body may lie, in metres (1000 km:
    // float positions there still resolve 6 cm). Also the fastest a body may be set moving, in m/s.
    static constexpr float kReach = 1e6f;

    // Bookkeeping of one collider and of one body in Bullet's world, and how a collider's transforms
    // compare with those it was last synced with.
    struct ColliderSlot;
    struct BodySlot;
    enum class ChainState;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    Vector3 gravity() const { return gravity_; }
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
    btDiscreteDynamicsWorld& bullet() { return *world_; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Contact;
    struct Event;
    struct Touch;
    struct Watch;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    bool ColliderBounds(const Collider& collider, Vector3& min, Vector3& max);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ReleaseBody(Rigidbody& body);
    void ApplyBodySettings(BodySlot& body);

    // Brings Bullet to the transforms. A step also applies MovePosition and MoveRotation. A query passes its
    // mask, so that colliders it cannot hit are skipped, and leaves terrains alone: it reads their maps and
    // positions as they are.
    enum class SyncFor { Step, Everything, Query };
    void Sync(SyncFor purpose, int layerMask = ~0, bool triggers = true);
    bool BadRay(const Ray& ray, float maxDistance) const;
    bool RaycastTerrain(const ColliderSlot& terrain, const Ray& ray, float maxDistance,
                        RaycastHit& hit) const;
    void RebuildTopology();
    void MarkDirty(ColliderSlot& slot);
    void SetBody(ColliderSlot& slot, BodySlot* body);
    void Wake(ColliderSlot& slot);
    void SleepStatics();
    BodySlot* FindBody(const Collider& collider) const;
    void Place(ColliderSlot& slot);
    void ChildPose(const ColliderSlot& slot, Vector3& position, Quaternion& rotation) const;
    // Logs, once until the collider is placed as asked again, why its values are refused.
    void Refuse(ColliderSlot& slot, const char* problem, bool kept);
    // Whether a body may be put at a pose; logs the refusal once until one is accepted.
    bool AcceptBodyPose(BodySlot& body, Vector3 position, Quaternion rotation);
    void Unplace(ColliderSlot& slot, bool rebuildNow);
    void Reshape(ColliderSlot& slot);
    void RebuildCompound(BodySlot& body);
    void ApplyMass(BodySlot& body, bool entering);
    void SyncBody(BodySlot& body, bool applyMoves);
    void SyncCollider(ColliderSlot& slot);
    void MoveCollider(ColliderSlot& slot);
    ChainState Compare(const Watch& watch) const;
    void Remember(ColliderSlot& slot);
    void WakeBodiesTouching(const ColliderSlot& slot);

    void CollectEvents();
    void CollectOverlaps();
    void DeliverPending();
    void Deliver(Event& event);
    void DeliverSide(Event& event, Collider& self, Collider& other, bool selfIsFirst);
    Rigidbody* BodyOf(const Collider& collider) const;

    // Bullet's ray test (terrains left out) for a hit within reach, nearer than the one in `best` when slot
    // is set; a hit replaces both.
    bool RaycastBullet(const Ray& ray, int layerMask, bool triggers, float reach, RaycastHit& best,
                       ColliderSlot*& slot);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    Vector3 gravity_{0, -9.81f, 0};

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<Watch> watches_;  // what each collider was synced with, side by side with colliders_
    std::vector<std::unique_ptr<BodySlot>> bodies_;  // from a Rigidbody's first OnEnable to its OnDestroy
    std::vector<ColliderSlot*> terrains_;
    // Colliders whose body or kind may have changed (added, re-parented, trigger switched, a body above them
    // came or went): the next sync places only these again. topologyDirty_ also covers bodies to rebuild.
    std::vector<ColliderSlot*> dirty_;
    std::vector<ColliderSlot*> regrouped_;  // scratch of Sync
    std::vector<ColliderSlot*> riders_;     // scratch of FixedStep
    std::vector<ColliderSlot*> awake_;      // static objects active for the next step
    bool topologyDirty_ = false;
    bool shuttingDown_ = false;
    bool stepping_ = false;
    int nextBodyId_ = 1;
    int bulletRayTargets_ = 0;  // objects in Bullet's world that Bullet's ray test looks at

    std::vector<Contact> contacts_;  // pairs touching after the last step, by the colliders' serials
    std::vector<Event> pending_;     // events of the step being delivered
    std::vector<Touch> touches_;
    std::unique_ptr<RaycastHit> scratchHit_;  // where Raycast writes when the caller wants no hit
};

}  // namespace rc

// Callers of the ray casts get the hit type with the world, as its end needs the world declared.
#include "platform/physics/RaycastHit.h"

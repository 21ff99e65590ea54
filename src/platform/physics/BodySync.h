#pragma once

#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/BodySettings.h"
#include "platform/physics/ColliderWatches.h"

namespace rc {

class BulletScene;
class Collider;
class Rigidbody;
struct BodySlot;
struct ColliderSlot;

// Keeps Bullet's objects where the scene's colliders and bodies are. It owns the slot of every registered
// collider and body and works out which body each collider belongs to (the topology), places colliders as
// objects of their own or as children of their body's compound, rebuilds compounds and applies mass, brings
// Bullet to moved transforms and writes dynamic bodies back after a step. Values Bullet cannot take are
// refused through ValueGuard: the collider or body keeps its last good shape and pose, or stays out.
class BodySync {
public:
    explicit BodySync(BulletScene& scene);
    // Takes everything out of Bullet's world and unlinks the components from their slots.
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    void AddCollider(Collider& collider);
    // Takes the collider out at once (its compound rebuilt without it); its events are the caller's.
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ReleaseBody(Rigidbody& body);
    void ApplyBodySettings(BodySlot& body) { settings_.Apply(body); }

    Vector3 gravity() const { return settings_.gravity(); }
    void SetGravity(Vector3 value) { settings_.SetGravity(value, bodies_); }

    // Brings Bullet to the transforms. A step also applies MovePosition and MoveRotation. A query passes its
    // mask, so that colliders it cannot hit are skipped, and leaves terrains alone: it reads their maps and
    // positions as they are.
    enum class SyncFor { Step, Everything, Query };
    void Sync(SyncFor purpose, int layerMask = ~0, bool triggers = true);
    // Whether a query has anything to sync: with only terrains in the world it has not.
    bool QueryNeedsSync() const {
        return topologyDirty_ || !bodies_.empty() || watches_.size() != terrains_.size();
    }

    // Around Bullet's step: notes each body's velocity before it, and after it writes dynamic bodies to their
    // transforms (or puts back those flung out of reach) and moves the triggers riding on bodies.
    void BeforeStep();
    void AfterStep();

    // The box of a collider as Bullet holds it; false while it is not in Bullet's world.
    bool ColliderBounds(const Collider& collider, Vector3& min, Vector3& max) const;

    // For the ray casts: the terrains in the world, and how many objects Bullet's own ray test looks at.
    const std::vector<ColliderSlot*>& terrains() const { return terrains_; }
    int bulletRayTargets() const { return bulletRayTargets_; }

private:
    void RebuildTopology();
    void MarkDirty(ColliderSlot& slot);
    static void Unlist(std::vector<ColliderSlot*>& list, ColliderSlot& slot, std::size_t ColliderSlot::*at);
    void SetBody(ColliderSlot& slot, BodySlot* body);
    BodySlot* FindBody(const Collider& collider) const;
    void Place(ColliderSlot& slot);
    void ChildPose(const ColliderSlot& slot, Vector3& position, Quaternion& rotation) const;
    void Unplace(ColliderSlot& slot, bool rebuildNow);
    void Reshape(ColliderSlot& slot);
    void RebuildCompound(BodySlot& body);
    void SyncBody(BodySlot& body, bool applyMoves);
    void SyncCollider(ColliderSlot& slot);
    void MoveCollider(ColliderSlot& slot);
    void Wake(ColliderSlot& slot);
    void SleepStatics();
    void WakeBodiesTouching(const ColliderSlot& slot);

    BulletScene& scene_;
    BodySettings settings_;
    ColliderWatches watches_;  // what each collider was synced with, side by side with colliders_
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;  // from a Rigidbody's first OnEnable to its OnDestroy
    std::vector<ColliderSlot*> terrains_;
    // Colliders whose body or kind may have changed (added, re-parented, trigger switched, a body above them
    // came or went): the next sync places only these again. topologyDirty_ also covers bodies to rebuild.
    std::vector<ColliderSlot*> dirty_;
    std::vector<ColliderSlot*> moved_;      // scratch of Sync
    std::vector<ColliderSlot*> regrouped_;  // scratch of Sync
    std::vector<ColliderSlot*> riders_;     // scratch of AfterStep
    std::vector<ColliderSlot*> awake_;      // static objects active for the next step
    bool topologyDirty_ = false;
    int nextBodyId_ = 1;
    int bulletRayTargets_ = 0;  // objects in Bullet's world that Bullet's ray test looks at
};

}  // namespace rc

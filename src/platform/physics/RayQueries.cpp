#include "platform/physics/RayQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/physics/BodySlot.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/SlabClip.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/ValueGuard.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {

bool LayerIn(const Collider& c, int mask) {
    const int layer = c.sceneObject().layer;
    return layer >= 0 && layer < Layers::kCount && ((mask >> layer) & 1) != 0;
}

// Bullet's ray test over everything but terrains, which the queries intersect themselves.
class RayFilter {
public:
    using Slot = ColliderSlot;
    RayFilter(int mask, bool triggers) : mask_(mask), triggers_(triggers) {}

    bool MayHit(const btCollisionObject* o) const {
        if (o->getUserIndex() == BulletScene::kBodyObject) return true;  // children are looked at one by one
        if (o->getUserIndex() != BulletScene::kColliderObject) return false;
        const Slot* s = static_cast<const Slot*>(o->getUserPointer());
        return !s->terrainData && Accepts(*s);
    }
    Slot* Resolve(const btCollisionWorld::LocalRayResult& r) const {
        const btCollisionObject* o = r.m_collisionObject;
        if (o->getUserIndex() == BulletScene::kColliderObject) return static_cast<Slot*>(o->getUserPointer());
        if (o->getUserIndex() != BulletScene::kBodyObject || !r.m_localShapeInfo) return nullptr;
        const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
        const int index = r.m_localShapeInfo->m_triangleIndex;
        return index >= 0 && static_cast<std::size_t>(index) < b->children.size()
                   ? b->children[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    bool Accepts(const Slot& s) const { return (triggers_ || !s.trigger) && LayerIn(*s.collider, mask_); }

private:
    int mask_;
    bool triggers_;
};

class ClosestHit final : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestHit(const btVector3& from, const btVector3& to, const RayFilter& filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RayFilter::Slot* s = filter_.Resolve(r);
        if (!s || !filter_.Accepts(*s)) return m_closestHitFraction;
        slot = s;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    RayFilter::Slot* slot = nullptr;

private:
    const RayFilter& filter_;
};

class AllHits final : public btCollisionWorld::RayResultCallback {
public:
    struct Hit {
        RayFilter::Slot* slot;
        float fraction;
        btVector3 normal;
    };
    explicit AllHits(const RayFilter& filter) : filter_(filter) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RayFilter::Slot* s = filter_.Resolve(r);
        if (!s || !filter_.Accepts(*s)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (Hit& h : hits)
            if (h.slot == s) {
                if (r.m_hitFraction < h.fraction) h = {s, r.m_hitFraction, normal};
                return m_closestHitFraction;
            }
        hits.push_back({s, r.m_hitFraction, normal});
        return m_closestHitFraction;
    }
    std::vector<Hit> hits;

private:
    const RayFilter& filter_;
};

// The part of a ray (from t0 up to t1) inside Bullet's world box, which keeps Bullet's segment short (and
// its hit fractions precise) for rays of unlimited length.
bool ClipToWorld(const btDbvtBroadphase& broadphase, const Ray& ray, float& t0, float& t1) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Vector3 o = ray.origin, d = ray.direction;
    return SlabClip<float>(o.x, d.x, lo.x() - 1, hi.x() + 1, t0, t1) &&
           SlabClip<float>(o.y, d.y, lo.y() - 1, hi.y() + 1, t0, t1) &&
           SlabClip<float>(o.z, d.z, lo.z() - 1, hi.z() + 1, t0, t1);
}

}  // namespace

RayQueries::RayQueries(BulletScene& scene, BodySync& sync)
    : scene_(scene), sync_(sync), scratchHit_(std::make_unique<RaycastHit>()) {}

RayQueries::~RayQueries() = default;

bool RayQueries::RaycastBullet(const Ray& ray, int layerMask, bool triggers, float reach, RaycastHit& best,
                               ColliderSlot*& slot) {
    if (sync_.bulletRayTargets() == 0) return false;
    float t0 = 0, t1 = reach;
    if (!ClipToWorld(scene_.broadphase(), ray, t0, t1)) return false;
    const btVector3 from = ToBullet(ray.GetPoint(t0)), to = ToBullet(ray.GetPoint(t1));
    const RayFilter filter(layerMask, triggers);
    ClosestHit result(from, to, filter);
    scene_.world().rayTest(from, to, result);
    if (!result.hasHit() || !result.slot) return false;
    const float distance = t0 + result.m_closestHitFraction * (t1 - t0);
    if (distance > reach || (slot && distance >= reach)) return false;
    best.distance = distance;
    best.point = FromBullet(result.m_hitPointWorld);
    best.normal = FromBullet(result.m_hitNormalWorld).Normalized();
    slot = result.slot;
    return true;
}

// A terrain as it is now: its map in place and its object's position, read afresh (a query does not sync
// terrains). The field keeps the map it was built on until the next full sync, should the Terrain be given
// another one meanwhile.
bool RayQueries::RaycastTerrain(const ColliderSlot& s, const Ray& ray, float maxDistance, RaycastHit& hit) {
    const Transform& t = *s.transform;
    return s.terrainData->Raycast(t.parent() ? t.position() : t.localPosition, ray, maxDistance, hit);
}

bool RayQueries::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit, bool triggers,
                         bool sync) {
    const Vector3 d = ray.direction;
    // x and z both 0 (of either sign): their bits past the sign are all clear.
    uint32_t x, z;
    std::memcpy(&x, &d.x, sizeof x);
    std::memcpy(&z, &d.z, sizeof z);
    if (((x | z) << 1) == 0 && d.y < 0) return RaycastDown(ray, maxDistance, layerMask, hit, triggers, sync);
    return RaycastAny(ray, maxDistance, layerMask, hit, triggers, sync);
}

// Straight down, the ray cast by the thousand (placing things on the ground): kept short, with every rare
// turn (a refused ray, a sync, a terrain under a parent, other colliders) out of line.
inline bool RayQueries::RaycastDown(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                                    bool triggers, bool sync) {
    const Vector3 o = ray.origin;
    const float down = ray.direction.y;
    // The direction's x and z are 0, so finite; v - v is 0 for a finite v and NaN otherwise.
    const float spread = ((o.x - o.x) + (o.y - o.y)) + ((o.z - o.z) + (down - down));
    if (!(spread == 0 && maxDistance > 0)) [[unlikely]]
        return Refused(ray, maxDistance);
    if (sync && sync_.QueryNeedsSync()) [[unlikely]]
        SyncForQuery(layerMask, triggers);
    RaycastHit& best = hit ? *hit : *scratchHit_;
    float reach = maxDistance;
    ColliderSlot* bestSlot = nullptr;
    for (ColliderSlot* s : sync_.terrains()) {
        const int layer = s->sceneObject->layer;
        if ((s->trigger && !triggers) || static_cast<unsigned>(layer) >= Layers::kCount ||
            !((layerMask >> layer) & 1))
            continue;
        const Transform& t = *s->transform;
        // A terrain under a parent needs its world position worked out: the general path, from the start
        // (it finds the same hits, already synced).
        if (t.parent()) [[unlikely]]
            return RaycastAny(ray, maxDistance, layerMask, hit, triggers, false);
        if (s->terrainData->RaycastDown(t.localPosition, o, down, reach, best)) {
            reach = best.distance;
            bestSlot = s;
        }
    }
    // Out of line, and as the last step, so that nothing of the loop above has to outlive a call.
    if (sync_.bulletRayTargets() > 0) [[unlikely]]
        return FinishWithBullet(ray, layerMask, triggers, reach, best, bestSlot);
    return Finish(best, bestSlot);
}

bool RayQueries::FinishWithBullet(const Ray& ray, int layerMask, bool triggers, float reach, RaycastHit& best,
                                  ColliderSlot* bestSlot) {
    RaycastBullet(ray, layerMask, triggers, reach, best, bestSlot);
    return Finish(best, bestSlot);
}

bool RayQueries::Finish(RaycastHit& best, const ColliderSlot* bestSlot) {
    if (!bestSlot) return false;
    best.collider = *bestSlot->collider;
    best.rigidbody = bestSlot->body ? bestSlot->body->rigidbody : nullptr;
    return true;
}

bool RayQueries::Refused(const Ray& ray, float maxDistance) {
    ValueGuard::BadRay(ray, maxDistance);
    return false;
}

void RayQueries::SyncForQuery(int layerMask, bool triggers) {
    sync_.Sync(BodySync::SyncFor::Query, layerMask, triggers);
}

bool RayQueries::RaycastAny(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit, bool triggers,
                            bool sync) {
    if (ValueGuard::BadRay(ray, maxDistance) || !(maxDistance > 0) || ray.direction == Vector3::Zero())
        return false;
    // A query leaves terrains to the ray itself: with nothing else in the world there is nothing to sync.
    if (sync && sync_.QueryNeedsSync()) sync_.Sync(BodySync::SyncFor::Query, layerMask, triggers);
    // Each stage writes a nearer hit straight into the result and leaves it alone otherwise.
    RaycastHit& best = hit ? *hit : *scratchHit_;
    float reach = maxDistance;
    ColliderSlot* bestSlot = nullptr;
    for (ColliderSlot* s : sync_.terrains()) {
        const int layer = s->sceneObject->layer;
        if ((s->trigger && !triggers) || layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1))
            continue;
        const Transform& t = *s->transform;
        if (s->terrainData->Raycast(t.parent() ? t.position() : t.localPosition, ray, reach, best)) {
            reach = best.distance;
            bestSlot = s;
        }
    }
    if (sync_.bulletRayTargets() > 0) RaycastBullet(ray, layerMask, triggers, reach, best, bestSlot);
    return Finish(best, bestSlot);
}

std::vector<RaycastHit> RayQueries::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                               bool triggers, bool sync) {
    std::vector<RaycastHit> out;
    if (ValueGuard::BadRay(ray, maxDistance) || !(maxDistance > 0) || ray.direction == Vector3::Zero())
        return out;
    if (sync) sync_.Sync(BodySync::SyncFor::Query, layerMask, triggers);
    const RayFilter filter(layerMask, triggers);
    std::vector<std::pair<RaycastHit, uint64_t>> hits;
    for (ColliderSlot* s : sync_.terrains()) {
        RaycastHit h;
        if (filter.Accepts(*s) && RaycastTerrain(*s, ray, maxDistance, h)) {
            h.collider = s->collider;
            hits.emplace_back(std::move(h), s->serial);
        }
    }
    float t0 = 0, t1 = maxDistance;
    if (sync_.bulletRayTargets() > 0 && ClipToWorld(scene_.broadphase(), ray, t0, t1)) {
        const btVector3 from = ToBullet(ray.GetPoint(t0)), to = ToBullet(ray.GetPoint(t1));
        AllHits result(filter);
        scene_.world().rayTest(from, to, result);
        for (const AllHits::Hit& h : result.hits) {
            RaycastHit r;
            r.distance = t0 + h.fraction * (t1 - t0);
            r.point = FromBullet(from.lerp(to, h.fraction));
            r.normal = FromBullet(h.normal).Normalized();
            r.collider = h.slot->collider;
            r.rigidbody = h.slot->body ? h.slot->body->rigidbody : nullptr;
            hits.emplace_back(std::move(r), h.slot->serial);
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance
                                                    : x.second < y.second;
    });
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(std::move(h.first));
    return out;
}

}  // namespace rc

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SlabClip.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Engine.h"

namespace rc {

enum class PhysicsWorld::ChainState { Same, Moved, Reparented };

namespace {

using ChainState = PhysicsWorld::ChainState;

// Broadphase groups. Static solids never meet static triggers or each other; kinematic solids meet only
// dynamic bodies and triggers, so a kinematic body sitting on the ground costs nothing.
enum Group : int {
    kDynamic = 1 << 0,
    kKinematic = 1 << 1,
    kStatic = 1 << 2,
    kStaticTrigger = 1 << 3,
    kBodyTrigger = 1 << 4,
};
constexpr int kDynamicMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;

// What a Bullet object's user pointer points at.
enum ObjectTag : int { kColliderObject = 1, kBodyObject = 2 };

// Solid colliders count as touching from this far apart (the contact offset of common engines); triggers
// only while they really overlap.
constexpr float kContactOffset = 0.01f;

// Pairs of colliders on the same body never meet: the body's id is in every object it owns.
struct BodyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int b0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
        const int b1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
        return b0 <= 0 || b0 != b1;
    }
};

// Trigger pairs skip Bullet's contact generation (a trigger needs no contact points, and deep overlaps send
// Bullet into its slow penetration solver): they get an exact overlap test after the step instead. Pairs with
// a mesh or height field keep Bullet's contacts, which the overlap test cannot handle.
bool TestedForOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    return (!a.hasContactResponse() || !b.hasContactResponse()) && !a.getCollisionShape()->isConcave() &&
           !b.getCollisionShape()->isConcave();
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (TestedForOverlap(a, b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Whether two convex shapes overlap (touching does not count): closed forms for spheres and boxes, Bullet's
// distance search for the others. The search measures the shapes' cores, without their collision margins;
// a capsule's margin is its whole radius (its core is a segment), so the margins count toward the overlap.
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
    const int sa = a.getShapeType(), sb = b.getShapeType();
    if (sa == SPHERE_SHAPE_PROXYTYPE && sb == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius() +
                           static_cast<const btSphereShape&>(b).getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() < r * r;
    }
    if (sa == BOX_SHAPE_PROXYTYPE && sb == SPHERE_SHAPE_PROXYTYPE) return ConvexOverlap(b, tb, a, ta);
    if (sa == SPHERE_SHAPE_PROXYTYPE && sb == BOX_SHAPE_PROXYTYPE) {
        const btVector3 center = tb.invXform(ta.getOrigin());
        const btVector3 half = static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin();
        const btVector3 nearest(btClamped(center.x(), -half.x(), half.x()),
                                btClamped(center.y(), -half.y(), half.y()),
                                btClamped(center.z(), -half.z(), half.z()));
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius();
        return (center - nearest).length2() < r * r;
    }
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result)) return true;
    return result.distance < a.getMargin() + b.getMargin();
}

// Bitwise equality of whole words: exact, free of branches, and a NaN equals itself.
bool SameWords(const void* a, const void* b, std::size_t bytes) {
    uint32_t difference = 0;
    for (std::size_t i = 0; i < bytes; i += 4) {
        uint32_t x, y;
        std::memcpy(&x, static_cast<const std::byte*>(a) + i, 4);
        std::memcpy(&y, static_cast<const std::byte*>(b) + i, 4);
        difference |= x ^ y;
    }
    return difference == 0;
}

template <class T>
bool Same(const T& a, const T& b) {
    static_assert(sizeof(T) % 4 == 0);
    return SameWords(&a, &b, sizeof(T));
}

// The poses every sync compares, component by component on their bits: as exact, and cheap in unoptimised
// builds too (no copies, no calls).
uint32_t Bits(float f) {
    return __builtin_bit_cast(uint32_t, f);
}

bool Same(const Vector3& a, const Vector3& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z))) == 0;
}

bool Same(const Quaternion& a, const Quaternion& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z)) |
            (Bits(a.w) ^ Bits(b.w))) == 0;
}

// Equal, with NaN equal to NaN, so that a bad setting is applied (and logged) once, not every step.
bool SameSetting(float a, float b) {
    return Same(a, b) || a == b;
}

bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    return Same(p, p2) && Same(q, q2);
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A rotation Bullet can turn into a matrix.
bool GoodRotation(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::isfinite(n) && n > 1e-6f;
}

bool WithinReach(Vector3 v) {
    const float r = PhysicsWorld::kReach;
    return std::abs(v.x) <= r && std::abs(v.y) <= r && std::abs(v.z) <= r;
}

constexpr const char* kNotFinite = "is not finite";
constexpr const char* kBeyondReach = "reaches beyond 1e+06 m from the origin";

// What keeps a shape at a pose out of Bullet, or nullptr: the pose and the shape's box must be finite, and
// the box within reach. Bullet's box tree breaks on boxes that are not finite.
const char* ShapeProblem(const btCollisionShape& shape, Vector3 position, Quaternion rotation) {
    if (!Finite(position) || !GoodRotation(rotation)) return kNotFinite;
    btVector3 lo, hi;
    shape.getAabb(ToBullet(position, rotation), lo, hi);
    if (!Finite(FromBullet(lo)) || !Finite(FromBullet(hi))) return kNotFinite;
    return WithinReach(FromBullet(lo)) && WithinReach(FromBullet(hi)) ? nullptr : kBeyondReach;
}

std::string Text(Vector3 v) {
    return SettingText<Vector3>::Format(v);
}

std::string Text(Quaternion q) {
    using setting_text::FormatFloat;
    return "(" + FormatFloat(q.x) + ", " + FormatFloat(q.y) + ", " + FormatFloat(q.z) + ", " +
           FormatFloat(q.w) + ")";
}

// Drag as common engines define it (v ← v / (1 + drag·dt) per step) in Bullet's terms (v ← v·(1 − d)^dt).
float DragToDamping(float drag) {
    if (!(drag > 0)) return 0;
    const float dt = Time::kFixedDeltaTime;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// One transform of an object's parent chain with the local pose it had when last seen. Transforms do not
// announce changes, so syncs compare these instead of working out world poses again.
struct Link {
    const Transform* transform;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

void RecordChain(const Transform& from, std::vector<Link>& chain) {
    chain.clear();
    for (const Transform* t = &from; t; t = t->parent())
        chain.push_back({t, t->localPosition, t->localRotation, t->localScale});
}

ChainState CompareChain(const Transform& from, const std::vector<Link>& chain) {
    bool moved = false;
    const Transform* t = &from;
    for (const Link& l : chain) {
        if (t != l.transform) return ChainState::Reparented;
        moved = moved || !Same(t->localPosition, l.position) || !Same(t->localRotation, l.rotation) ||
                !Same(t->localScale, l.scale);
        t = t->parent();
    }
    if (t) return ChainState::Reparented;
    return moved ? ChainState::Moved : ChainState::Same;
}

}  // namespace

struct PhysicsWorld::BodySlot {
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
    std::vector<Link> chain;
    Vector3 velocityBeforeStep;
    bool activeBeforeStep = false;
    bool posed = false;     // position and rotation above were accepted: a refused pose falls back on them
    bool refused = false;   // out of Bullet: refused before it ever had a pose
    bool refusing = false;  // refused (and said so) since it was last accepted
};

struct PhysicsWorld::ColliderSlot {
    Collider* collider;  // valid while registered: colliders leave in OnDisable
    const Transform* transform;
    const SceneObject* sceneObject;
    uint64_t serial;
    std::size_t index = 0;  // in colliders_ and watches_
    bool queued = false;    // in dirty_: its placement is to be looked at again
    bool awake = false;     // in awake_: a static object active until the end of the next step
    bool placed = false;
    bool trigger = false;
    bool child = false;        // part of body's compound; otherwise a Bullet object of its own
    BodySlot* body = nullptr;  // the body it is simulated with or follows
    int childIndex = -1;
    std::vector<Link> chain;  // its transform and parents as last synced, when the watch has no room
    Collider::ShapeSpec spec;
    Vector3 scale;
    bool hasShape = false;  // the ShapeSpec and scale above are those of the built shape
    Collider::Shape shape;
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    // Last pose given to Bullet: world pose for own objects, pose within the body for compound children.
    Vector3 position;
    Quaternion rotation;
    bool posed = false;       // the pose above was accepted: a refused pose falls back on it
    bool refusedOut = false;  // refused with nothing good to keep: out of Bullet until its values change
    bool refusing = false;    // refused (and said so) since it was last placed as its settings ask
    std::vector<Collider::Shape> retired;  // replaced shapes a compound may hold until it is rebuilt
    // Terrains: the collider, the map the field reads and the map's heights as last synced.
    const TerrainCollider* terrainCollider = nullptr;
    const TerrainData* terrainData = nullptr;
    uint64_t terrainVersion = 0;
};

// What a sync needs to tell whether a collider changed, kept side by side for all colliders so that the check
// walks memory in order: its transform's local pose, its center, trigger flag and shape settings as last
// synced. The layer is read live, as it decides which queries look at the collider.
struct PhysicsWorld::Watch {
    // What every check reads comes first.
    const Collider* collider = nullptr;
    const Transform* transform = nullptr;
    const SceneObject* object = nullptr;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int parentCount = 0;
    bool longChain = false;
    bool trigger = false;
    bool terrain = false;  // queries leave terrains alone
    Vector3 center;
    // The parents as last synced, nearest first, kept here when there are few of them so that the check
    // reads no other list; longer chains are in the slot's chain.
    static constexpr int kNearParents = 2;
    Link parents[kNearParents];
    // The collider's plain shape settings and a copy of them as synced, when it has such.
    const std::byte* settings = nullptr;
    std::size_t settingsSize = 0;
    alignas(4) std::byte settingsCopy[16];
    ColliderSlot* slot = nullptr;
    Collider::ShapeSpec spec;
    // Terrains: the collider, the map its field was built on, and that map's layout and heights as synced.
    const TerrainCollider* terrainCollider = nullptr;
    const TerrainData* terrainData = nullptr;
    uint64_t terrainLayout = 0;
    uint64_t terrainVersion = 0;
};

namespace {

// The checks walk the watches in order but the transforms and colliders they read lie anywhere: ask for
// those of a watch some places ahead, so that they are at hand when its turn comes. A query that looks at
// some layers only reads each object's layer first.
template <class Watch>
void PrefetchFor(const Watch& w, bool layerFirst) {
    if (layerFirst) {
        __builtin_prefetch(&w.object->layer);
        return;
    }
    __builtin_prefetch(&w.transform->localPosition);
    __builtin_prefetch(&w.transform->localScale);
    __builtin_prefetch(&w.collider->isTrigger);
    if (w.parentCount > 0) {
        __builtin_prefetch(&w.parents[0].transform->localPosition);
        __builtin_prefetch(&w.parents[0].transform->localScale);
    }
}

constexpr std::size_t kPrefetchAhead = 8;

}  // namespace

// Whether a collider's transforms or settings changed since it was last synced.
PhysicsWorld::ChainState PhysicsWorld::Compare(const Watch& w) const {
    const Transform& t = *w.transform;
    const bool moved = !Same(t.localPosition, w.position) | !Same(t.localRotation, w.rotation) |
                       !Same(t.localScale, w.scale);
    const Collider& c = *w.collider;
    if (c.isTrigger != w.trigger) return ChainState::Reparented;
    if (w.longChain) {
        const ChainState chain = CompareChain(t, w.slot->chain);
        if (chain != ChainState::Same) return chain;
    } else {
        bool chainMoved = moved;
        const Transform* p = t.parent();
        for (int i = 0; i < w.parentCount; ++i) {
            const Link& l = w.parents[i];
            if (p != l.transform) return ChainState::Reparented;
            chainMoved = chainMoved || !Same(p->localPosition, l.position) ||
                         !Same(p->localRotation, l.rotation) || !Same(p->localScale, l.scale);
            p = p->parent();
        }
        if (p) return ChainState::Reparented;
        if (chainMoved) return ChainState::Moved;
    }
    if (!Same(c.center, w.center)) return ChainState::Moved;
    if (w.settings)
        return SameWords(w.settings, w.settingsCopy, w.settingsSize) ? ChainState::Same : ChainState::Moved;
    if (w.terrainCollider) {
        // The field reads the map in place: only another map, a new layout or written heights matter.
        const Terrain* terrain = w.terrainCollider->terrain();
        const TerrainData* data = terrain ? terrain->terrainData.get() : nullptr;
        return data == w.terrainData && (!data || (data->layoutVersion() == w.terrainLayout &&
                                                   data->version() == w.terrainVersion))
                   ? ChainState::Same
                   : ChainState::Moved;
    }
    return Same(c.shapeSpec(), w.spec) ? ChainState::Same : ChainState::Moved;
}

void PhysicsWorld::Remember(ColliderSlot& s) {
    const Transform& t = *s.transform;
    Watch& w = watches_[s.index];
    w.position = t.localPosition;
    w.rotation = t.localRotation;
    w.scale = t.localScale;
    int parents = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++parents;
    w.longChain = parents > Watch::kNearParents;
    w.parentCount = w.longChain ? 0 : parents;
    if (w.longChain) {
        RecordChain(t, s.chain);
    } else {
        s.chain.clear();
        int i = 0;
        for (const Transform* p = t.parent(); p; p = p->parent())
            w.parents[i++] = {p, p->localPosition, p->localRotation, p->localScale};
    }
    w.trigger = s.trigger;
    w.center = s.collider->center;
    w.spec = s.spec;
    w.terrainCollider = s.terrainCollider;
    w.terrain = s.terrainCollider != nullptr;
    // A terrain kept out of the world (its values refused) is compared with its map as it is, so that it is
    // looked at again only when that changes.
    const Terrain* terrain = s.terrainCollider && !s.terrainData ? s.terrainCollider->terrain() : nullptr;
    const TerrainData* data = terrain ? terrain->terrainData.get() : s.terrainData;
    w.terrainData = data;
    w.terrainLayout = data ? data->layoutVersion() : 0;
    w.terrainVersion = s.terrainData ? s.terrainVersion : data ? data->version() : 0;
    const std::span<const std::byte> settings = s.collider->shapeSettings();
    const bool plain =
        !settings.empty() && settings.size() <= sizeof(w.settingsCopy) && settings.size() % 4 == 0;
    w.settings = plain ? settings.data() : nullptr;
    w.settingsSize = plain ? settings.size() : 0;
    if (plain) std::memcpy(w.settingsCopy, settings.data(), settings.size());
}

struct PhysicsWorld::Contact {
    ColliderSlot* a;  // lower serial
    ColliderSlot* b;
    bool trigger;
};

struct PhysicsWorld::Touch {
    ColliderSlot* a;  // lower serial
    ColliderSlot* b;
    const btPersistentManifold* manifold;  // nullptr for pairs found by the overlap test
    bool flipped;                          // a is the manifold's second body
    bool trigger;
};

struct PhysicsWorld::Event {
    enum Kind { Enter, Stay, Exit, CollisionEnter };
    Event(Kind k, Collider* first, Collider* second)
        : kind(k), a(first), b(second), serialA(first->serial()), serialB(second->serial()) {}
    Kind kind;
    Ref<Collider> a;  // lower serial
    Ref<Collider> b;
    uint64_t serialA, serialB;
    bool done = false;
    bool cancelled = false;  // the pair ended while the event waited or was under way
    // Collisions: contact points with normals toward a, and each side's velocity before the step.
    std::vector<ContactPoint> points;
    Vector3 velocityA, velocityB;

    const char* HookName() const {
        switch (kind) {
            case Enter:
                return "OnTriggerEnter";
            case Stay:
                return "OnTriggerStay";
            case Exit:
                return "OnTriggerExit";
            case CollisionEnter:
                break;
        }
        return "OnCollisionEnter";
    }
};

// ---- Set-up ----------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<BodyFilter>()),
      scratchHit_(std::make_unique<RaycastHit>()) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Boxes of moving objects reach ahead along their motion, so a body crossing the world does not
    // re-file itself in the box tree (and look for new neighbours) every step.
    broadphase_->m_prediction = 2;
    world_->setGravity(ToBullet(gravity_));
    world_->setForceUpdateAllAabbs(false);
    dispatcher_->setNearCallback(&NearCallback);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& s : colliders_) {
        if (s->objectInWorld) world_->removeCollisionObject(s->object.get());
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rigidbody->slot_ = nullptr;
        b->rigidbody->body_ = nullptr;
        b->rigidbody->simulated_ = false;
    }
    colliders_.clear();
    bodies_.clear();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return engine.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vector3 value) {
    if (!Finite(value)) {
        Log::Error("PhysicsWorld: gravity " + Text(value) + " is not finite; it stays " + Text(gravity_));
        return;
    }
    gravity_ = value;
    world_->setGravity(ToBullet(value));
    for (auto& b : bodies_)
        if (b->inWorld && b->useGravity && !b->kinematic) {
            b->body->setGravity(ToBullet(value));
            b->body->activate();
        }
}

void PhysicsWorld::Shutdown(Engine&) {
    // The engine is about to destroy every object: no more events for game code.
    shuttingDown_ = true;
}

// ---- Registration ----------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->transform = &collider.transform();
    slot->sceneObject = &collider.sceneObject();
    slot->serial = collider.serial();
    slot->terrainCollider = dynamic_cast<const TerrainCollider*>(&collider);
    slot->index = colliders_.size();
    collider.slot_ = slot.get();
    Watch w;
    w.slot = slot.get();
    w.collider = &collider;
    w.transform = &collider.transform();
    w.object = &collider.sceneObject();
    // Never matches a transform, so the first sync looks at it.
    w.scale = {NAN, NAN, NAN};
    watches_.push_back(w);
    MarkDirty(*slot);
    colliders_.push_back(std::move(slot));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    const uint64_t serial = slot->serial;

    // The trigger pairs it was in end now: those that still touched, and those whose exit from the last step
    // has not been delivered yet. Waiting enters and stays of its pairs are dropped.
    std::vector<Event> exits;
    auto exitOf = [&](Collider* a, Collider* b) {
        Event e(Event::Exit, a, b);
        e.done = true;
        exits.push_back(std::move(e));
    };
    std::erase_if(contacts_, [&](const Contact& c) {
        if (c.a != slot && c.b != slot) return false;
        if (c.trigger) exitOf(c.a->collider, c.b->collider);
        return true;
    });
    for (Event& e : pending_) {
        if (e.serialA != serial && e.serialB != serial) continue;
        if (e.kind != Event::Exit) {
            e.cancelled = true;
        } else if (!e.done) {
            e.done = true;
            if (Collider* a = e.a.Get(); a && e.b) exitOf(a, e.b.Get());
        }
    }
    std::sort(exits.begin(), exits.end(), [](const Event& x, const Event& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    });

    Unplace(*slot, true);
    SetBody(*slot, nullptr);
    if (slot->queued) std::erase(dirty_, slot);
    if (slot->awake) std::erase(awake_, slot);
    if (slot->terrainData) std::erase(terrains_, slot);
    const std::size_t index = slot->index;
    collider.slot_ = nullptr;
    std::swap(colliders_[index], colliders_.back());
    std::swap(watches_[index], watches_.back());
    colliders_[index]->index = index;
    colliders_.pop_back();
    watches_.pop_back();

    if (shuttingDown_) return;
    for (Event& e : exits) Deliver(e);
}

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot_;
    if (!slot) {
        auto made = std::make_unique<BodySlot>();
        slot = made.get();
        slot->rigidbody = &rigidbody;
        slot->id = nextBodyId_++;
        slot->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot->compound.get());
        slot->body = std::make_unique<btRigidBody>(info);
        slot->body->setUserPointer(slot);
        slot->body->setUserIndex(kBodyObject);
        slot->body->setUserIndex2(slot->id);
        rigidbody.slot_ = slot;
        rigidbody.body_ = slot->body.get();
        bodies_.push_back(std::move(made));
    }
    slot->enabled = true;
    slot->dirty = true;
    topologyDirty_ = true;
    // Only colliders at or below the body's object can have it as their nearest body.
    std::vector<const Transform*> pending{&rigidbody.transform()};
    while (!pending.empty()) {
        const Transform* t = pending.back();
        pending.pop_back();
        for (const auto& c : t->sceneObject().Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_)
                MarkDirty(*collider->slot_);
        pending.insert(pending.end(), t->children().begin(), t->children().end());
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot_;
    if (!slot || !slot->enabled) return;
    slot->enabled = false;
    if (slot->inWorld) {
        world_->removeRigidBody(slot->body.get());
        slot->inWorld = false;
        --bulletRayTargets_;
    }
    rigidbody.simulated_ = false;
    rigidbody.heldVelocity_ = rigidbody.heldAngularVelocity_ = Vector3::Zero();
    // Its colliders become static (or find another body) at the next sync; until then they are out of Bullet.
    while (slot->compound->getNumChildShapes() > 0)
        slot->compound->removeChildShapeByIndex(slot->compound->getNumChildShapes() - 1);
    for (ColliderSlot* child : slot->children) {
        child->placed = false;
        child->child = false;
    }
    slot->children.clear();
    // Its colliders (by index, the order a full rebuild would take them in) are placed again at the next
    // sync.
    std::vector<ColliderSlot*> members = std::move(slot->members);
    slot->members.clear();
    std::sort(members.begin(), members.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->index < y->index; });
    for (ColliderSlot* s : members) {
        Unplace(*s, false);
        s->body = nullptr;
        MarkDirty(*s);
    }
    topologyDirty_ = true;
}

void PhysicsWorld::ReleaseBody(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot_;
    if (!slot) return;
    RemoveBody(rigidbody);
    rigidbody.slot_ = nullptr;
    rigidbody.body_ = nullptr;
    std::erase_if(bodies_, [slot](const auto& b) { return b.get() == slot; });
}

// ---- Placing colliders -----------------------------------------------------------------------------------

PhysicsWorld::BodySlot* PhysicsWorld::FindBody(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled())
                return rb->slot_ && rb->slot_->enabled ? rb->slot_ : nullptr;
    return nullptr;
}

void PhysicsWorld::MarkDirty(ColliderSlot& s) {
    topologyDirty_ = true;
    if (s.queued) return;
    s.queued = true;
    dirty_.push_back(&s);
}

void PhysicsWorld::SetBody(ColliderSlot& s, BodySlot* body) {
    if (s.body == body) return;
    if (s.body) std::erase(s.body->members, &s);
    s.body = body;
    if (body) body->members.push_back(&s);
}

// Only the colliders marked since the last rebuild are looked at, in the order of colliders_, as a rebuild of
// everything would take them: the others cannot have changed body or kind.
void PhysicsWorld::RebuildTopology() {
    topologyDirty_ = false;
    int placed = 0;
    std::vector<ColliderSlot*> dirty = std::move(dirty_);
    dirty_.clear();
    std::sort(dirty.begin(), dirty.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->index < y->index; });
    for (ColliderSlot* s : dirty) {
        s->queued = false;
        Collider& c = *s->collider;
        BodySlot* body = FindBody(c);
        const bool trigger = c.isTrigger;
        const bool child = body && !trigger && c.joinsBodies();
        if (s->placed && s->body == body && s->child == child && s->trigger == trigger) continue;
        // A pose kept for another body or kind means nothing here.
        if (s->body != body || s->child != child) s->posed = false;
        Unplace(*s, false);
        SetBody(*s, body);
        s->child = child;
        s->trigger = trigger;
        Place(*s);
        Remember(*s);
        ++placed;
    }
    for (auto& b : bodies_)
        if (b->enabled && b->dirty) {
            RebuildCompound(*b);
            ++placed;
        }
    // Objects added one by one (a scene being built) leave Bullet's box tree unbalanced, and Bullet only
    // rebalances a little per step: ray tests would walk it from end to end.
    if (placed > 16) broadphase_->optimize();
    for (ColliderSlot* s : dirty) s->retired.clear();
    if (dirty_.empty()) {  // keep the capacity
        dirty.clear();
        dirty_.swap(dirty);
    }
}

void PhysicsWorld::Place(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform& t = c.transform();
    s.placed = true;
    s.refusedOut = false;

    const Vector3 scale = t.lossyScale();
    const Collider::ShapeSpec spec = c.shapeSpec();
    bool current = true;  // the shape is the one the settings ask for
    if (!s.hasShape || !(spec == s.spec) || !(scale == s.scale)) {
        Collider::Shape shape = c.BuildShape(scale);
        const char* problem = shape.refusal;
        if (!problem && shape.bullet)
            problem = ShapeProblem(*shape.bullet, Vector3::Zero(), Quaternion::Identity());
        // A terrain's old field would read its map laid out anew: it cannot be kept.
        const bool keep = problem && s.hasShape && s.shape.bullet && !s.terrainCollider;
        if (problem) Refuse(s, problem, keep);
        if (!problem || !keep) {
            s.retired.push_back(std::exchange(s.shape, problem ? Collider::Shape{} : std::move(shape)));
            s.spec = spec;
            s.scale = scale;
            s.hasShape = !problem;
            if (s.object) s.object->setCollisionShape(s.shape.bullet.get());
        }
        current = !problem;
    }
    if (s.terrainData) std::erase(terrains_, &s);
    s.terrainData = nullptr;
    if (!s.shape.bullet) {
        s.refusedOut = !current;
        return;
    }

    // Where the shape goes: in the world for an object of its own, within the body for a compound child.
    Vector3 position;
    Quaternion rotation;
    if (s.child)
        ChildPose(s, position, rotation);
    else
        c.ShapePose(t.position(), t.rotation(), s.scale, position, rotation);
    if (const char* problem = ShapeProblem(*s.shape.bullet, position, rotation)) {
        Refuse(s, problem, s.posed);
        if (!s.posed) {
            s.refusedOut = true;
            return;
        }
        position = s.position;
        rotation = s.rotation;
    } else {
        s.position = position;
        s.rotation = rotation;
        s.posed = true;
        if (current) s.refusing = false;
    }

    s.terrainData = s.terrainCollider ? static_cast<const TerrainData*>(s.shape.keepAlive.get()) : nullptr;
    if (s.terrainData) {
        terrains_.push_back(&s);
        s.terrainVersion = s.terrainData->version();
    }
    if (s.child) {
        s.body->children.push_back(&s);
        s.body->dirty = true;
        return;
    }
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.bullet.get());
        s.object->setUserPointer(&s);
        s.object->setUserIndex(kColliderObject);
    }
    btCollisionObject& o = *s.object;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    if (s.body)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        Wake(s);
    o.setUserIndex2(s.body ? s.body->id : 0);
    o.setWorldTransform(ToBullet(position, rotation));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    const int group = s.trigger ? (s.body ? kBodyTrigger : kStaticTrigger) : (s.body ? kKinematic : kStatic);
    const int mask = group == kBodyTrigger     ? kBodyTriggerMask
                     : group == kStaticTrigger ? kStaticTriggerMask
                     : group == kKinematic     ? kKinematicMask
                                               : kStaticMask;
    world_->addCollisionObject(&o, group, mask);
    s.objectInWorld = true;
    if (!s.terrainData) ++bulletRayTargets_;
}

// The pose of a compound child within its body, from the local poses below the body: unaffected by where the
// body is, so it does not drift as the body moves.
void PhysicsWorld::ChildPose(const ColliderSlot& s, Vector3& position, Quaternion& rotation) const {
    const Transform& bodyTransform = s.body->rigidbody->transform();
    Vector3 p = Vector3::Zero();
    Quaternion q = Quaternion::Identity();
    for (const Transform* t = &s.collider->transform(); t && t != &bodyTransform; t = t->parent()) {
        p = t->localPosition + t->localRotation * Vector3::Scale(t->localScale, p);
        q = t->localRotation * q;
    }
    p = Vector3::Scale(bodyTransform.localScale, p);
    s.collider->ShapePose(p, q, s.scale, position, rotation);
}

void PhysicsWorld::Unplace(ColliderSlot& s, bool rebuildNow) {
    if (!s.placed) return;
    s.placed = false;
    if (s.child && s.body) {
        std::erase(s.body->children, &s);
        s.body->dirty = true;
        if (rebuildNow && s.body->enabled) RebuildCompound(*s.body);
    }
    if (s.objectInWorld) {
        world_->removeCollisionObject(s.object.get());
        s.objectInWorld = false;
        if (!s.terrainData) --bulletRayTargets_;
    }
}

void PhysicsWorld::Reshape(ColliderSlot& s) {
    Unplace(s, false);
    Place(s);
    if (s.body && s.body->dirty && s.body->enabled) RebuildCompound(*s.body);
    // The old shape was a compound child until the rebuild.
    s.retired.clear();
}

void PhysicsWorld::RebuildCompound(BodySlot& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rigidbody;
    const Transform& bodyTransform = rb.transform();
    Vector3 bodyPosition = bodyTransform.position();
    Quaternion bodyRotation = bodyTransform.rotation();
    if (!AcceptBodyPose(b, bodyPosition, bodyRotation)) {
        if (!b.posed) {
            // Out of Bullet until its transform is moved (Sync looks).
            b.refused = true;
            b.dirty = false;
            RecordChain(bodyTransform, b.chain);
            return;
        }
        bodyPosition = b.position;
        bodyRotation = b.rotation;
    }
    b.refused = false;
    const bool entering = !rb.simulated_;
    if (b.inWorld) {
        world_->removeRigidBody(&body);
        b.inWorld = false;
        --bulletRayTargets_;
    }
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    std::sort(b.children.begin(), b.children.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->serial < y->serial; });
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot& child = *b.children[i];
        // Children are placed with a good pose; one that went bad since keeps it.
        Vector3 position;
        Quaternion rotation;
        ChildPose(child, position, rotation);
        if (const char* problem = ShapeProblem(*child.shape.bullet, position, rotation)) {
            Refuse(child, problem, true);
        } else {
            child.position = position;
            child.rotation = rotation;
        }
        compound.addChildShape(ToBullet(child.position, child.rotation), child.shape.bullet.get());
        child.childIndex = static_cast<int>(i);
    }
    b.dirty = false;
    b.position = bodyPosition;
    b.rotation = bodyRotation;
    b.posed = true;
    body.setWorldTransform(ToBullet(b.position, b.rotation));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    ApplyMass(b, entering);
    const int group = b.kinematic ? kKinematic : kDynamic;
    world_->addRigidBody(&body, group, b.kinematic ? kKinematicMask : kDynamicMask);
    if (!b.kinematic) body.activate(true);
    b.inWorld = true;
    ++bulletRayTargets_;
    rb.simulated_ = true;
}

void PhysicsWorld::ApplyMass(BodySlot& b, bool entering) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Entering the world or switching mode starts the body from rest, or from the velocity set meanwhile.
    const bool switched = entering || b.kinematic != rb.isKinematic;
    b.kinematic = rb.isKinematic;
    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.settingsApplied || !SameSetting(mass, b.mass))
            Log::Warning("Rigidbody on \"" + rb.sceneObject().name + "\" has mass " + std::to_string(mass) +
                         "; using 0.0001");
        mass = 1e-4f;
    }
    b.mass = rb.mass;
    if (b.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCompoundShape& compound = *b.compound;
        if (compound.getNumChildShapes() == 0) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        } else if (compound.getNumChildShapes() == 1 &&
                   compound.getChildTransform(0).getOrigin().length2() < 1e-12f &&
                   compound.getChildTransform(0).getRotation().getAngle() < 1e-6f) {
            compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else {
            compound.calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        if (switched) {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            body.setLinearVelocity(ToBullet(rb.heldVelocity_));
            body.setAngularVelocity(ToBullet(rb.heldAngularVelocity_ * Mathf::kDeg2Rad));
            rb.heldVelocity_ = rb.heldAngularVelocity_ = Vector3::Zero();
        }
    }
    body.updateInertiaTensor();
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.useGravity = rb.useGravity;
    body.setDamping(DragToDamping(rb.drag), DragToDamping(rb.angularDrag));
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    const int f = rb.constraints;
    body.setLinearFactor(btVector3(f & Rigidbody::kFreezePositionX ? 0 : 1,
                                   f & Rigidbody::kFreezePositionY ? 0 : 1,
                                   f & Rigidbody::kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(f & Rigidbody::kFreezeRotationX ? 0 : 1,
                                    f & Rigidbody::kFreezeRotationY ? 0 : 1,
                                    f & Rigidbody::kFreezeRotationZ ? 0 : 1));
    b.constraints = f;
    b.settingsApplied = true;
}

void PhysicsWorld::ApplyBodySettings(BodySlot& b) {
    if (!b.inWorld) return;
    const Rigidbody& rb = *b.rigidbody;
    if (rb.isKinematic != b.kinematic) {
        // The broadphase group changes with it: take the body out and put it back.
        world_->removeRigidBody(b.body.get());
        ApplyMass(b, false);
        world_->addRigidBody(b.body.get(), b.kinematic ? kKinematic : kDynamic,
                             b.kinematic ? kKinematicMask : kDynamicMask);
        if (!b.kinematic) b.body->activate(true);
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    } else if (!SameSetting(rb.mass, b.mass) || !SameSetting(rb.drag, b.drag) ||
               !SameSetting(rb.angularDrag, b.angularDrag) || rb.useGravity != b.useGravity ||
               rb.constraints != b.constraints) {
        ApplyMass(b, false);
        b.body->activate(true);
    }
}

// ---- Refusing bad values ---------------------------------------------------------------------------------

void PhysicsWorld::Refuse(ColliderSlot& s, const char* problem, bool kept) {
    if (s.refusing) return;
    s.refusing = true;
    const Collider& c = *s.collider;
    const Transform& t = c.transform();
    Log::Error("PhysicsWorld: " + c.Type().name + " on \"" + c.sceneObject().name + "\" (" + c.ShapeText() +
               ", center " + Text(c.center) + ", scale " + Text(t.lossyScale()) + ", at " +
               Text(t.position()) + ", rotation " + Text(t.rotation()) + ") " + problem +
               (kept ? "; it keeps its last good shape and place"
                     : "; it stays out of the physics world until it is given good values"));
}

bool PhysicsWorld::AcceptBodyPose(BodySlot& b, Vector3 position, Quaternion rotation) {
    if (Finite(position) && GoodRotation(rotation) && WithinReach(position)) {
        b.refusing = false;
        return true;
    }
    if (b.refusing) return false;
    b.refusing = true;
    Log::Error("PhysicsWorld: Rigidbody on \"" + b.rigidbody->sceneObject().name + "\" (at " +
               Text(position) + ", rotation " + Text(rotation) + ") " +
               (Finite(position) && GoodRotation(rotation) ? kBeyondReach : kNotFinite) +
               (b.posed ? "; it keeps its last good place"
                        : "; it stays out of the physics world until it is given good values"));
    return false;
}

// ---- Following transforms --------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Sync(SyncFor::Everything);
}

void PhysicsWorld::Sync(SyncFor purpose, int layerMask, bool triggers) {
    for (auto& b : bodies_)
        if (b->refused && b->enabled &&
            CompareChain(b->rigidbody->transform(), b->chain) != ChainState::Same) {
            b->dirty = true;
            topologyDirty_ = true;
        }
    if (topologyDirty_) RebuildTopology();
    for (auto& b : bodies_)
        if (b->inWorld) SyncBody(*b, purpose == SyncFor::Step);
    // Re-parenting and trigger switches change what a collider belongs to: sort that out, then look again.
    const bool query = purpose == SyncFor::Query;
    const bool everything = layerMask == ~0 && triggers;
    regrouped_.clear();
    const std::size_t count = watches_.size();
    const bool filtered = query && !everything;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) PrefetchFor(watches_[i + kPrefetchAhead], filtered);
        const Watch& w = watches_[i];
        if (query && w.terrain) continue;
        if (filtered) {
            const int layer = w.object->layer;
            if (layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1) ||
                (w.trigger && !triggers))
                continue;
        }
        switch (Compare(w)) {
            case ChainState::Same:
                break;
            case ChainState::Moved:
                SyncCollider(*w.slot);
                break;
            case ChainState::Reparented:
                regrouped_.push_back(w.slot);
                MarkDirty(*w.slot);
                break;
        }
    }
    if (regrouped_.empty()) return;
    RebuildTopology();
    // Those that kept their body and kind were left in place: move them.
    for (ColliderSlot* s : regrouped_)
        if (Compare(watches_[s->index]) != ChainState::Same) SyncCollider(*s);
}

void PhysicsWorld::SyncBody(BodySlot& b, bool applyMoves) {
    Rigidbody& rb = *b.rigidbody;
    ApplyBodySettings(b);
    Transform& t = rb.transform();
    if (applyMoves) {
        if (rb.movePosition_) t.SetPosition(*rb.movePosition_);
        if (rb.moveRotation_) t.SetRotation(*rb.moveRotation_);
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
    if (CompareChain(t, b.chain) == ChainState::Same) return;
    RecordChain(t, b.chain);
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    if (SamePose(position, rotation, b.position, b.rotation)) return;
    if (!AcceptBodyPose(b, position, rotation)) return;
    btRigidBody& body = *b.body;
    body.setWorldTransform(ToBullet(position, rotation));
    // A kinematic body keeps its previous pose as the start of its move, so the step knows its velocity.
    if (!b.kinematic) {
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
    }
    world_->updateSingleAabb(&body);
    b.position = position;
    b.rotation = rotation;
}

void PhysicsWorld::SyncCollider(ColliderSlot& s) {
    MoveCollider(s);
    Remember(s);
}

void PhysicsWorld::MoveCollider(ColliderSlot& s) {
    if (!s.placed) return;
    Collider& c = *s.collider;
    const Transform& t = c.transform();
    const Vector3 scale = t.lossyScale();
    if (s.refusedOut || !(scale == s.scale) || !(c.shapeSpec() == s.spec)) {
        Reshape(s);
        return;
    }
    if (!s.shape.bullet) return;
    if (s.child) {
        // Within the body; only colliders below the body's object can move there.
        if (&t.sceneObject() == &s.body->rigidbody->sceneObject()) {
            Vector3 position;
            Quaternion rotation;
            c.ShapePose(Vector3::Zero(), Quaternion::Identity(), scale, position, rotation);
            if (SamePose(position, rotation, s.position, s.rotation)) return;
        }
        Vector3 shapePosition;
        Quaternion shapeRotation;
        ChildPose(s, shapePosition, shapeRotation);
        if (SamePose(shapePosition, shapeRotation, s.position, s.rotation)) return;
        if (const char* problem = ShapeProblem(*s.shape.bullet, shapePosition, shapeRotation)) {
            Refuse(s, problem, true);
            return;
        }
        s.refusing = false;
        s.position = shapePosition;
        s.rotation = shapeRotation;
        s.body->compound->updateChildTransform(s.childIndex, ToBullet(shapePosition, shapeRotation), true);
        if (s.body->inWorld) world_->updateSingleAabb(s.body->body.get());
        return;
    }
    const Vector3 objectPosition = t.position();
    Vector3 position;
    Quaternion rotation;
    c.ShapePose(objectPosition, t.rotation(), scale, position, rotation);
    if (s.terrainData && s.terrainData->version() != s.terrainVersion) {
        s.terrainVersion = s.terrainData->version();
        WakeBodiesTouching(s);
    }
    if (SamePose(position, rotation, s.position, s.rotation)) return;
    if (const char* problem = ShapeProblem(*s.shape.bullet, position, rotation)) {
        Refuse(s, problem, true);
        return;
    }
    s.refusing = false;
    s.position = position;
    s.rotation = rotation;
    btCollisionObject& o = *s.object;
    o.setWorldTransform(ToBullet(position, rotation));
    if (s.body)
        o.setInterpolationWorldTransform(o.getWorldTransform());
    else
        Wake(s);
    world_->updateSingleAabb(&o);
}

// A static object takes part in Bullet's step as an active one (meeting bodies that sleep, its box updated)
// only in the step after it was placed or moved; it sleeps otherwise, so that a step does not go over the
// static scene. Nothing else about it changes: static objects are in no island and wake nothing.
void PhysicsWorld::Wake(ColliderSlot& s) {
    s.object->forceActivationState(ACTIVE_TAG);
    if (s.awake) return;
    s.awake = true;
    awake_.push_back(&s);
}

void PhysicsWorld::SleepStatics() {
    for (ColliderSlot* s : awake_) {
        s->awake = false;
        if (s->objectInWorld && !s->body) s->object->forceActivationState(ISLAND_SLEEPING);
    }
    awake_.clear();
}

void PhysicsWorld::WakeBodiesTouching(const ColliderSlot& s) {
    if (!s.objectInWorld) return;
    btVector3 min, max;
    s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), min, max);
    for (auto& b : bodies_) {
        if (!b->inWorld || b->kinematic) continue;
        btVector3 bmin, bmax;
        b->body->getAabb(bmin, bmax);
        if (TestAabbAgainstAabb2(min, max, bmin, bmax)) b->body->activate(true);
    }
}

bool PhysicsWorld::ColliderBounds(const Collider& collider, Vector3& min, Vector3& max) {
    if (autoSyncTransforms && !stepping_) Sync(SyncFor::Everything);
    const ColliderSlot* s = collider.slot_;
    if (!s || !s->placed || !s->shape.bullet) return false;
    btTransform pose;
    if (s->child)
        pose = s->body->body->getWorldTransform() * ToBullet(s->position, s->rotation);
    else
        pose = s->object->getWorldTransform();
    btVector3 lo, hi;
    s->shape.bullet->getAabb(pose, lo, hi);
    min = FromBullet(lo);
    max = FromBullet(hi);
    return true;
}

// ---- Stepping --------------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(Engine&, float dt) {
    Sync(SyncFor::Step);
    for (auto& b : bodies_)
        if (b->inWorld) {
            b->velocityBeforeStep = FromBullet(b->body->getLinearVelocity());
            b->activeBeforeStep = b->body->isActive();
        }
    // Ray casts from inside the step (the vehicle's wheels) find everything in place already.
    stepping_ = true;
    world_->stepSimulation(dt, 0);
    stepping_ = false;
    SleepStatics();
    for (auto& b : bodies_) {
        if (!b->inWorld || b->kinematic || !(b->activeBeforeStep || b->body->isActive())) continue;
        btRigidBody& body = *b->body;
        const btTransform& pose = body.getWorldTransform();
        if (!AcceptBodyPose(*b, FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()))) {
            // Flung out of reach (or to values that are not finite): back to where it was, at rest.
            body.setWorldTransform(ToBullet(b->position, b->rotation));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(ACTIVE_TAG);
            world_->updateSingleAabb(&body);
            continue;
        }
        Transform& t = b->rigidbody->transform();
        t.SetPosition(FromBullet(pose.getOrigin()));
        t.SetRotation(FromBullet(pose.getRotation()));
        b->position = t.position();
        b->rotation = t.rotation();
        RecordChain(t, b->chain);
    }
    // Triggers riding on bodies follow them now, so that overlaps are judged with everything where the step
    // left it. Only colliders with a body can have been moved by the step; they go in the order of
    // colliders_.
    riders_.clear();
    for (auto& b : bodies_)
        for (ColliderSlot* s : b->members)
            if (!s->child && s->objectInWorld) riders_.push_back(s);
    std::sort(riders_.begin(), riders_.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->index < y->index; });
    for (ColliderSlot* s : riders_)
        if (Compare(watches_[s->index]) == ChainState::Moved) SyncCollider(*s);
    CollectEvents();
    DeliverPending();
}

// ---- Events ----------------------------------------------------------------------------------------------

void PhysicsWorld::CollectEvents() {
    touches_.clear();
    auto slotOf = [](const btCollisionObject* o, int index) -> ColliderSlot* {
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyObject) return nullptr;
        const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
        if (index >= 0 && static_cast<std::size_t>(index) < b->children.size())
            return b->children[static_cast<std::size_t>(index)];
        return b->children.size() == 1 ? b->children.front() : nullptr;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // All points of a manifold belong to one pair of shapes.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderSlot* s0 = slotOf(m->getBody0(), first.m_index0);
        ColliderSlot* s1 = slotOf(m->getBody1(), first.m_index1);
        if (!s0 || !s1 || s0 == s1 || TestedForOverlap(*m->getBody0(), *m->getBody1())) continue;
        const bool trigger = s0->trigger || s1->trigger;
        const float reach = trigger ? 0.0f : kContactOffset;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() < reach;
        if (!touching) continue;
        const bool flipped = s0->serial > s1->serial;
        touches_.push_back({flipped ? s1 : s0, flipped ? s0 : s1, m, flipped, trigger});
    }
    CollectOverlaps();
    auto key = [](const ColliderSlot* a, const ColliderSlot* b) { return std::pair(a->serial, b->serial); };
    constexpr std::pair<uint64_t, uint64_t> kNoKey{std::numeric_limits<uint64_t>::max(),
                                                   std::numeric_limits<uint64_t>::max()};
    std::stable_sort(touches_.begin(), touches_.end(),
                     [&](const Touch& x, const Touch& y) { return key(x.a, x.b) < key(y.a, y.b); });

    auto velocityOf = [](const ColliderSlot* s) {
        return s->body && s->body->inWorld ? s->body->velocityBeforeStep : Vector3::Zero();
    };
    auto event = [](Event::Kind kind, ColliderSlot* a, ColliderSlot* b) {
        return Event(kind, a->collider, b->collider);
    };
    std::vector<Contact> next;
    next.reserve(contacts_.size() + 8);
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < touches_.size()) {
        const auto oldKey = i < contacts_.size() ? key(contacts_[i].a, contacts_[i].b) : kNoKey;
        const auto newKey = j < touches_.size() ? key(touches_[j].a, touches_[j].b) : kNoKey;
        if (oldKey < newKey) {
            if (contacts_[i].trigger) pending_.push_back(event(Event::Exit, contacts_[i].a, contacts_[i].b));
            ++i;
            continue;
        }
        std::size_t k = j;
        while (k < touches_.size() && key(touches_[k].a, touches_[k].b) == newKey) ++k;
        const Touch& t = touches_[j];
        const bool known = oldKey == newKey && contacts_[i].trigger == t.trigger;
        if (oldKey == newKey) {
            if (!known && contacts_[i].trigger)
                pending_.push_back(event(Event::Exit, contacts_[i].a, contacts_[i].b));
            ++i;
        }
        if (t.trigger) {
            pending_.push_back(event(known ? Event::Stay : Event::Enter, t.a, t.b));
        } else if (!known) {
            Event e = event(Event::CollisionEnter, t.a, t.b);
            for (std::size_t n = j; n < k; ++n) {
                const btPersistentManifold& m = *touches_[n].manifold;
                const float sign = touches_[n].flipped ? -1.0f : 1.0f;
                for (int p = 0; p < m.getNumContacts(); ++p) {
                    const btManifoldPoint& pt = m.getContactPoint(p);
                    if (!(pt.getDistance() < kContactOffset)) continue;
                    e.points.push_back(
                        {FromBullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         FromBullet(pt.m_normalWorldOnB) * sign, pt.getDistance(), e.a, e.b});
                }
            }
            e.velocityA = velocityOf(t.a);
            e.velocityB = velocityOf(t.b);
            pending_.push_back(std::move(e));
        }
        next.push_back({t.a, t.b, t.trigger});
        j = k;
    }
    contacts_ = std::move(next);
}

void PhysicsWorld::CollectOverlaps() {
    // Each collider of one object against each of the other whose boxes meet.
    auto shapesOf = [](const btCollisionObject& o, std::vector<std::pair<ColliderSlot*, btTransform>>& out) {
        out.clear();
        if (o.getUserIndex() == kColliderObject) {
            out.emplace_back(static_cast<ColliderSlot*>(o.getUserPointer()), o.getWorldTransform());
        } else if (o.getUserIndex() == kBodyObject) {
            const auto& b = *static_cast<const BodySlot*>(o.getUserPointer());
            for (std::size_t i = 0; i < b.children.size(); ++i)
                out.emplace_back(b.children[i],
                                 o.getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)));
        }
    };
    std::vector<std::pair<ColliderSlot*, btTransform>> first, second;
    const btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto& a = *static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!TestedForOverlap(a, b)) continue;
        shapesOf(a, first);
        shapesOf(b, second);
        for (const auto& [sa, ta] : first)
            for (const auto& [sb, tb] : second) {
                if (sa == sb || !(sa->trigger || sb->trigger)) continue;
                const auto& shapeA = static_cast<const btConvexShape&>(*sa->shape.bullet);
                const auto& shapeB = static_cast<const btConvexShape&>(*sb->shape.bullet);
                if (first.size() > 1 || second.size() > 1) {
                    btVector3 minA, maxA, minB, maxB;
                    shapeA.getAabb(ta, minA, maxA);
                    shapeB.getAabb(tb, minB, maxB);
                    if (!TestAabbAgainstAabb2(minA, maxA, minB, maxB)) continue;
                }
                if (!ConvexOverlap(shapeA, ta, shapeB, tb)) continue;
                const bool flipped = sa->serial > sb->serial;
                touches_.push_back({flipped ? sb : sa, flipped ? sa : sb, nullptr, flipped, true});
            }
    }
}

void PhysicsWorld::DeliverPending() {
    // By index: delivery may mark later events, never add any.
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        if (pending_[k].done) continue;
        pending_[k].done = true;
        Deliver(pending_[k]);
    }
    pending_.clear();
}

void PhysicsWorld::Deliver(Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b || e.cancelled) return;
    DeliverSide(e, *a, *b, true);
    a = e.a.Get();
    b = e.b.Get();
    if (!a || !b || e.cancelled) return;
    DeliverSide(e, *b, *a, false);
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) const {
    if (collider.slot_ && collider.slot_->body) return collider.slot_->body->rigidbody;
    return collider.attachedRigidbody();
}

void PhysicsWorld::DeliverSide(Event& e, Collider& self, Collider& other, bool selfIsFirst) {
    Ref<SceneObject> receivers[2] = {Ref<SceneObject>(self.sceneObject()), {}};
    if (Rigidbody* rb = BodyOf(self); rb && &rb->sceneObject() != &self.sceneObject())
        receivers[1] = Ref<SceneObject>(rb->sceneObject());

    std::unique_ptr<Collision> collision;
    if (e.kind == Event::CollisionEnter) {
        std::vector<ContactPoint> points = e.points;
        for (ContactPoint& p : points) {
            if (!selfIsFirst) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        }
        const Vector3 relative = selfIsFirst ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        collision = std::make_unique<Collision>(other, BodyOf(other), std::move(points), relative);
    }
    const Ref<Collider>& otherRef = selfIsFirst ? e.b : e.a;
    const char* hook = e.HookName();
    for (const Ref<SceneObject>& receiver : receivers) {
        for (std::size_t i = 0;; ++i) {
            // Each call may end the pair or destroy anything; look again before the next.
            if (e.kind != Event::Exit && e.cancelled) return;
            Collider* o = otherRef.Get();
            SceneObject* object = receiver.Get();
            if (!o || !object || i >= object->Components().size()) break;
            Component* c = object->Components()[i].get();
            switch (e.kind) {
                case Event::Enter:
                    c->engine().CallHook(*c, hook, [c, o] { c->OnTriggerEnter(*o); });
                    break;
                case Event::Stay:
                    c->engine().CallHook(*c, hook, [c, o] { c->OnTriggerStay(*o); });
                    break;
                case Event::Exit:
                    c->engine().CallHook(*c, hook, [c, o] { c->OnTriggerExit(*o); });
                    break;
                case Event::CollisionEnter: {
                    Collision* col = collision.get();
                    c->engine().CallHook(*c, hook, [c, col] { c->OnCollisionEnter(*col); });
                    break;
                }
            }
        }
    }
}

// ---- Ray casts -------------------------------------------------------------------------------------------

namespace {

bool LayerIn(const Collider& c, int mask) {
    const int layer = c.sceneObject().layer;
    return layer >= 0 && layer < Layers::kCount && ((mask >> layer) & 1) != 0;
}

}  // namespace

namespace {

// Bullet's ray test over everything but terrains, which PhysicsWorld intersects itself.
class RayFilter {
public:
    using Slot = PhysicsWorld::ColliderSlot;
    RayFilter(int mask, bool triggers) : mask_(mask), triggers_(triggers) {}

    bool MayHit(const btCollisionObject* o) const {
        if (o->getUserIndex() == kBodyObject) return true;  // children are looked at one by one
        if (o->getUserIndex() != kColliderObject) return false;
        const Slot* s = static_cast<const Slot*>(o->getUserPointer());
        return !s->terrainData && Accepts(*s);
    }
    Slot* Resolve(const btCollisionWorld::LocalRayResult& r) const {
        const btCollisionObject* o = r.m_collisionObject;
        if (o->getUserIndex() == kColliderObject) return static_cast<Slot*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyObject || !r.m_localShapeInfo) return nullptr;
        const auto* b = static_cast<const PhysicsWorld::BodySlot*>(o->getUserPointer());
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

bool PhysicsWorld::RaycastBullet(const Ray& ray, int layerMask, bool triggers, float reach, RaycastHit& best,
                                 ColliderSlot*& slot) {
    if (bulletRayTargets_ == 0) return false;
    float t0 = 0, t1 = reach;
    if (!ClipToWorld(*broadphase_, ray, t0, t1)) return false;
    const btVector3 from = ToBullet(ray.GetPoint(t0)), to = ToBullet(ray.GetPoint(t1));
    const RayFilter filter(layerMask, triggers);
    ClosestHit result(from, to, filter);
    world_->rayTest(from, to, result);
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
bool PhysicsWorld::RaycastTerrain(const ColliderSlot& s, const Ray& ray, float maxDistance,
                                  RaycastHit& hit) const {
    const Transform& t = *s.transform;
    return s.terrainData->Raycast(t.parent() ? t.position() : t.localPosition, ray, maxDistance, hit);
}

// Rays that are not finite would walk Bullet's box tree on NaN bounds: refused, and they hit nothing.
bool PhysicsWorld::BadRay(const Ray& ray, float maxDistance) const {
    if (Finite(ray.origin) && Finite(ray.direction) && !std::isnan(maxDistance)) return false;
    Log::Error("PhysicsWorld: a ray cast from " + Text(ray.origin) + " along " + Text(ray.direction) +
               " for " + setting_text::FormatFloat(maxDistance) + " m is not finite; it hits nothing");
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggers queryTriggers) {
    if (BadRay(ray, maxDistance) || !(maxDistance > 0) || ray.direction == Vector3::Zero()) return false;
    const bool triggers = queryTriggers == QueryTriggers::Collide;
    // A query leaves terrains to the ray itself: with nothing else in the world there is nothing to sync.
    if (autoSyncTransforms && !stepping_ &&
        (topologyDirty_ || !bodies_.empty() || watches_.size() != terrains_.size()))
        Sync(SyncFor::Query, layerMask, triggers);
    // Each stage writes a nearer hit straight into the result and leaves it alone otherwise.
    RaycastHit& best = hit ? *hit : *scratchHit_;
    float reach = maxDistance;
    ColliderSlot* bestSlot = nullptr;
    for (ColliderSlot* s : terrains_) {
        const int layer = s->sceneObject->layer;
        if ((s->trigger && !triggers) || layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1))
            continue;
        const Transform& t = *s->transform;
        if (s->terrainData->Raycast(t.parent() ? t.position() : t.localPosition, ray, reach, best)) {
            reach = best.distance;
            bestSlot = s;
        }
    }
    if (bulletRayTargets_ > 0) RaycastBullet(ray, layerMask, triggers, reach, best, bestSlot);
    if (!bestSlot) return false;
    best.collider = bestSlot->collider;
    best.rigidbody = bestSlot->body ? bestSlot->body->rigidbody : nullptr;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggers queryTriggers) {
    std::vector<RaycastHit> out;
    if (BadRay(ray, maxDistance) || !(maxDistance > 0) || ray.direction == Vector3::Zero()) return out;
    if (autoSyncTransforms && !stepping_)
        Sync(SyncFor::Query, layerMask, queryTriggers == QueryTriggers::Collide);
    const RayFilter filter(layerMask, queryTriggers == QueryTriggers::Collide);
    std::vector<std::pair<RaycastHit, uint64_t>> hits;
    for (ColliderSlot* s : terrains_) {
        RaycastHit h;
        if (filter.Accepts(*s) && RaycastTerrain(*s, ray, maxDistance, h)) {
            h.collider = s->collider;
            hits.emplace_back(std::move(h), s->serial);
        }
    }
    float t0 = 0, t1 = maxDistance;
    if (bulletRayTargets_ > 0 && ClipToWorld(*broadphase_, ray, t0, t1)) {
        const btVector3 from = ToBullet(ray.GetPoint(t0)), to = ToBullet(ray.GetPoint(t1));
        AllHits result(filter);
        world_->rayTest(from, to, result);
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

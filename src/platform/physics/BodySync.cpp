#include "platform/physics/BodySync.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/BitwiseSame.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/ValueGuard.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

BodySync::BodySync(BulletScene& scene) : scene_(scene), settings_(scene) {}

BodySync::~BodySync() {
    btDiscreteDynamicsWorld& world = scene_.world();
    for (auto& s : colliders_) {
        if (s->objectInWorld) world.removeCollisionObject(s->object.get());
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->rigidbody->slot_ = nullptr;
        b->rigidbody->body_ = nullptr;
        b->rigidbody->simulated_ = false;
    }
    colliders_.clear();
    bodies_.clear();
}

// ---- Registration ----------------------------------------------------------------------------------------

void BodySync::AddCollider(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->transform = &collider.transform();
    slot->sceneObject = &collider.sceneObject();
    slot->serial = collider.serial();
    slot->terrainCollider = dynamic_cast<const TerrainCollider*>(&collider);
    slot->index = colliders_.size();
    collider.slot_ = slot.get();
    watches_.Add(*slot);
    MarkDirty(*slot);
    colliders_.push_back(std::move(slot));
}

// The dirty and awake lists are in no order that matters (a rebuild sorts what it takes), so a collider
// leaves either by taking the last one's place.
void BodySync::Unlist(std::vector<ColliderSlot*>& list, ColliderSlot& slot, std::size_t ColliderSlot::*at) {
    const std::size_t i = slot.*at;
    if (i >= list.size() || list[i] != &slot) {
        // Not where it was listed (a rebuild has the list in hand): look for it.
        std::erase(list, &slot);
        return;
    }
    list[i] = list.back();
    list[i]->*at = i;
    list.pop_back();
}

void BodySync::RemoveCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    Unplace(*slot, true);
    SetBody(*slot, nullptr);
    if (slot->queued) Unlist(dirty_, *slot, &ColliderSlot::queuedAt);
    if (slot->awake) Unlist(awake_, *slot, &ColliderSlot::awakeAt);
    if (slot->terrainData) std::erase(terrains_, slot);
    const std::size_t index = slot->index;
    collider.slot_ = nullptr;
    std::swap(colliders_[index], colliders_.back());
    watches_.SwapRemove(index);
    colliders_[index]->index = index;
    colliders_.pop_back();
}

void BodySync::AddBody(Rigidbody& rigidbody) {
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
        slot->body->setUserIndex(BulletScene::kBodyObject);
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

void BodySync::RemoveBody(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot_;
    if (!slot || !slot->enabled) return;
    slot->enabled = false;
    if (slot->inWorld) {
        scene_.world().removeRigidBody(slot->body.get());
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

void BodySync::ReleaseBody(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot_;
    if (!slot) return;
    RemoveBody(rigidbody);
    rigidbody.slot_ = nullptr;
    rigidbody.body_ = nullptr;
    std::erase_if(bodies_, [slot](const auto& b) { return b.get() == slot; });
}

// ---- Placing colliders -----------------------------------------------------------------------------------

BodySlot* BodySync::FindBody(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled())
                return rb->slot_ && rb->slot_->enabled ? rb->slot_ : nullptr;
    return nullptr;
}

void BodySync::MarkDirty(ColliderSlot& s) {
    topologyDirty_ = true;
    if (s.queued) return;
    s.queued = true;
    s.queuedAt = dirty_.size();
    dirty_.push_back(&s);
}

void BodySync::SetBody(ColliderSlot& s, BodySlot* body) {
    if (s.body == body) return;
    if (s.body) std::erase(s.body->members, &s);
    s.body = body;
    if (body) body->members.push_back(&s);
}

// Only the colliders marked since the last rebuild are looked at, in the order of colliders_, as a rebuild of
// everything would take them: the others cannot have changed body or kind.
void BodySync::RebuildTopology() {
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
        watches_.Remember(*s);
        ++placed;
    }
    for (auto& b : bodies_)
        if (b->enabled && b->dirty) {
            RebuildCompound(*b);
            ++placed;
        }
    // Objects added one by one (a scene being built) leave Bullet's box tree unbalanced, and Bullet only
    // rebalances a little per step: ray tests would walk it from end to end.
    if (placed > 16) scene_.broadphase().optimize();
    for (ColliderSlot* s : dirty) s->retired.clear();
    if (dirty_.empty()) {  // keep the capacity
        dirty.clear();
        dirty_.swap(dirty);
    }
}

void BodySync::Place(ColliderSlot& s) {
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
            problem = ValueGuard::ShapeProblem(*shape.bullet, Vector3::Zero(), Quaternion::Identity());
        // A terrain's old field would read its map laid out anew: it cannot be kept.
        const bool keep = problem && s.hasShape && s.shape.bullet && !s.terrainCollider;
        if (problem) ValueGuard::RefuseCollider(s, problem, keep);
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
    if (const char* problem = ValueGuard::ShapeProblem(*s.shape.bullet, position, rotation)) {
        ValueGuard::RefuseCollider(s, problem, s.posed);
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
        s.object->setUserIndex(BulletScene::kColliderObject);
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
    scene_.AddColliderObject(o, s.trigger, s.body != nullptr);
    s.objectInWorld = true;
    if (!s.terrainData) ++bulletRayTargets_;
}

// The pose of a compound child within its body, from the local poses below the body: unaffected by where the
// body is, so it does not drift as the body moves.
void BodySync::ChildPose(const ColliderSlot& s, Vector3& position, Quaternion& rotation) const {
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

void BodySync::Unplace(ColliderSlot& s, bool rebuildNow) {
    if (!s.placed) return;
    s.placed = false;
    if (s.child && s.body) {
        std::erase(s.body->children, &s);
        s.body->dirty = true;
        if (rebuildNow && s.body->enabled) RebuildCompound(*s.body);
    }
    if (s.objectInWorld) {
        scene_.world().removeCollisionObject(s.object.get());
        s.objectInWorld = false;
        if (!s.terrainData) --bulletRayTargets_;
    }
}

void BodySync::Reshape(ColliderSlot& s) {
    Unplace(s, false);
    Place(s);
    if (s.body && s.body->dirty && s.body->enabled) RebuildCompound(*s.body);
    // The old shape was a compound child until the rebuild.
    s.retired.clear();
}

void BodySync::RebuildCompound(BodySlot& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rigidbody;
    const Transform& bodyTransform = rb.transform();
    Vector3 bodyPosition = bodyTransform.position();
    Quaternion bodyRotation = bodyTransform.rotation();
    if (!ValueGuard::AcceptBodyPose(b, bodyPosition, bodyRotation)) {
        if (!b.posed) {
            // Out of Bullet until its transform is moved (Sync looks).
            b.refused = true;
            b.dirty = false;
            b.chain.Record(bodyTransform);
            return;
        }
        bodyPosition = b.position;
        bodyRotation = b.rotation;
    }
    b.refused = false;
    const bool entering = !rb.simulated_;
    if (b.inWorld) {
        scene_.world().removeRigidBody(&body);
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
        if (const char* problem = ValueGuard::ShapeProblem(*child.shape.bullet, position, rotation)) {
            ValueGuard::RefuseCollider(child, problem, true);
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
    settings_.ApplyMass(b, entering);
    scene_.AddBody(body, b.kinematic);
    if (!b.kinematic) body.activate(true);
    b.inWorld = true;
    ++bulletRayTargets_;
    rb.simulated_ = true;
}

// ---- Following transforms --------------------------------------------------------------------------------

void BodySync::Sync(SyncFor purpose, int layerMask, bool triggers) {
    for (auto& b : bodies_)
        if (b->refused && b->enabled && b->chain.Compare(b->rigidbody->transform()) != ChainState::Same) {
            b->dirty = true;
            topologyDirty_ = true;
        }
    if (topologyDirty_) RebuildTopology();
    for (auto& b : bodies_)
        if (b->inWorld) SyncBody(*b, purpose == SyncFor::Step);
    // Re-parenting and trigger switches change what a collider belongs to: sort that out, then look again.
    moved_.clear();
    regrouped_.clear();
    watches_.Scan(purpose == SyncFor::Query, layerMask, triggers, moved_, regrouped_);
    for (ColliderSlot* s : moved_) SyncCollider(*s);
    if (regrouped_.empty()) return;
    for (ColliderSlot* s : regrouped_) MarkDirty(*s);
    RebuildTopology();
    // Those that kept their body and kind were left in place: move them.
    for (ColliderSlot* s : regrouped_)
        if (watches_.Compare(*s) != ChainState::Same) SyncCollider(*s);
}

void BodySync::SyncBody(BodySlot& b, bool applyMoves) {
    Rigidbody& rb = *b.rigidbody;
    settings_.Apply(b);
    Transform& t = rb.transform();
    if (applyMoves) {
        if (rb.movePosition_) t.SetPosition(*rb.movePosition_);
        if (rb.moveRotation_) t.SetRotation(*rb.moveRotation_);
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
    if (b.chain.Compare(t) == ChainState::Same) return;
    b.chain.Record(t);
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    if (SamePose(position, rotation, b.position, b.rotation)) return;
    if (!ValueGuard::AcceptBodyPose(b, position, rotation)) return;
    btRigidBody& body = *b.body;
    body.setWorldTransform(ToBullet(position, rotation));
    // A kinematic body keeps its previous pose as the start of its move, so the step knows its velocity.
    if (!b.kinematic) {
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
    }
    scene_.world().updateSingleAabb(&body);
    b.position = position;
    b.rotation = rotation;
}

void BodySync::SyncCollider(ColliderSlot& s) {
    MoveCollider(s);
    watches_.Remember(s);
}

void BodySync::MoveCollider(ColliderSlot& s) {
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
        if (const char* problem = ValueGuard::ShapeProblem(*s.shape.bullet, shapePosition, shapeRotation)) {
            ValueGuard::RefuseCollider(s, problem, true);
            return;
        }
        s.refusing = false;
        s.position = shapePosition;
        s.rotation = shapeRotation;
        s.body->compound->updateChildTransform(s.childIndex, ToBullet(shapePosition, shapeRotation), true);
        if (s.body->inWorld) scene_.world().updateSingleAabb(s.body->body.get());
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
    if (const char* problem = ValueGuard::ShapeProblem(*s.shape.bullet, position, rotation)) {
        ValueGuard::RefuseCollider(s, problem, true);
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
    scene_.world().updateSingleAabb(&o);
}

// A static object takes part in Bullet's step as an active one (meeting bodies that sleep, its box updated)
// only in the step after it was placed or moved; it sleeps otherwise, so that a step does not go over the
// static scene. Nothing else about it changes: static objects are in no island and wake nothing.
void BodySync::Wake(ColliderSlot& s) {
    s.object->forceActivationState(ACTIVE_TAG);
    scene_.NoteAwake(*s.object);
    if (s.awake) return;
    s.awake = true;
    s.awakeAt = awake_.size();
    awake_.push_back(&s);
}

void BodySync::SleepStatics() {
    for (ColliderSlot* s : awake_) {
        s->awake = false;
        if (s->objectInWorld && !s->body) s->object->forceActivationState(ISLAND_SLEEPING);
    }
    awake_.clear();
}

void BodySync::WakeBodiesTouching(const ColliderSlot& s) {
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

bool BodySync::ColliderBounds(const Collider& collider, Vector3& min, Vector3& max) const {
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

void BodySync::BeforeStep() {
    for (auto& b : bodies_)
        if (b->inWorld) {
            b->velocityBeforeStep = FromBullet(b->body->getLinearVelocity());
            b->activeBeforeStep = b->body->isActive();
        }
}

void BodySync::AfterStep() {
    SleepStatics();
    for (auto& b : bodies_) {
        if (!b->inWorld || b->kinematic || !(b->activeBeforeStep || b->body->isActive())) continue;
        btRigidBody& body = *b->body;
        const btTransform& pose = body.getWorldTransform();
        if (!ValueGuard::AcceptBodyPose(*b, FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()))) {
            // Flung out of reach (or to values that are not finite): back to where it was, at rest.
            body.setWorldTransform(ToBullet(b->position, b->rotation));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(ACTIVE_TAG);
            scene_.world().updateSingleAabb(&body);
            continue;
        }
        Transform& t = b->rigidbody->transform();
        t.SetPosition(FromBullet(pose.getOrigin()));
        t.SetRotation(FromBullet(pose.getRotation()));
        b->position = t.position();
        b->rotation = t.rotation();
        b->chain.Record(t);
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
        if (watches_.Compare(*s) == ChainState::Moved) SyncCollider(*s);
}

}  // namespace rc

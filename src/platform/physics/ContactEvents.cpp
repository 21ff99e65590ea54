/*
 * Turns the contacts Bullet holds into trigger and collision hooks. Collect gathers the touching
 * pairs, from manifolds and from overlap tests of its own, sorts them by serials and merges them
 * with contacts_, the pairs of the last run; the differences go into pending_. DeliverPending then
 * calls the hooks on both sides of each pair. EndPairsOf may come in between, even from inside a
 * hook: it takes a leaving collider out of both lists and returns the exits still owed. contacts_
 * holds plain slot pointers, so this has to happen before a slot goes.
 */
#include "platform/physics/ContactEvents.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

namespace {

// Solid colliders count as touching from this far apart (the contact offset of common engines); triggers
// only while they really overlap.
constexpr float kContactOffset = 0.01f;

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
    // Swapped, so that the branch below handles both orders of box and sphere.
    if (sa == BOX_SHAPE_PROXYTYPE && sb == SPHERE_SHAPE_PROXYTYPE) return ConvexOverlap(b, tb, a, ta);
    if (sa == SPHERE_SHAPE_PROXYTYPE && sb == BOX_SHAPE_PROXYTYPE) {
        const btVector3 center = tb.invXform(ta.getOrigin());
        const btVector3 half = static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin();
        // Clamping the sphere's center, in the box's space, gives the box's point nearest to it.
        // With half extents of 1, a center at (3, 0, 0) and radius 1.5, that is (1, 0, 0): 4 is
        // not below 2.25, so no overlap. A center inside the box is its own nearest point, at
        // distance 0.
        const btVector3 nearest(btClamped(center.x(), -half.x(), half.x()),
                                btClamped(center.y(), -half.y(), half.y()),
                                btClamped(center.z(), -half.z(), half.z()));
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius();
        return (center - nearest).length2() < r * r;
    }
    btGjkEpaSolver2::sResults result;
    // The search gives no distance when the cores themselves meet, which counts as an overlap.
    // Otherwise the gap is held against both margins: two capsules of radius 0.5 whose segments
    // are 0.8 apart overlap, as 0.8 is below 1.
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result)) return true;
    return result.distance < a.getMargin() + b.getMargin();
}

}  // namespace

const char* ContactEvents::Event::HookName() const {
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

std::vector<ContactEvents::Event> ContactEvents::EndPairsOf(const ColliderSlot& slot) {
    const uint64_t serial = slot.serial;
    std::vector<Event> exits;
    auto exitOf = [&](Collider* a, Collider* b) {
        Event e(Event::Exit, a, b);
        e.done = true;
        exits.push_back(std::move(e));
    };
    // Trigger pairs leave with an exit each; solid pairs are dropped silently, as there is no hook
    // for their end.
    std::erase_if(contacts_, [&](const Contact& c) {
        if (c.a != &slot && c.b != &slot) return false;
        if (c.trigger) exitOf(c.a->collider, c.b->collider);
        return true;
    });
    for (Event& e : pending_) {
        if (e.serialA != serial && e.serialB != serial) continue;
        // Enters and stays not yet finished are cancelled, which also stops one whose hooks are
        // running now. An exit still waiting moves to the returned list and is marked done, so
        // that DeliverPending does not raise it a second time.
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
    return exits;
}

void ContactEvents::Deliver(std::vector<Event>& events) {
    for (Event& e : events) Deliver(e);
}

void ContactEvents::Collect(BulletScene& scene) {
    touches_.clear();
    auto slotOf = [](const btCollisionObject* o, int index) -> ColliderSlot* {
        if (o->getUserIndex() == BulletScene::kColliderObject)
            return static_cast<ColliderSlot*>(o->getUserPointer());
        if (o->getUserIndex() != BulletScene::kBodyObject) return nullptr;
        const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
        if (index >= 0 && static_cast<std::size_t>(index) < b->children.size())
            return b->children[static_cast<std::size_t>(index)];
        // Without a usable child index only a body with a single child leaves no doubt; otherwise
        // the contact is dropped.
        return b->children.size() == 1 ? b->children.front() : nullptr;
    };
    const int manifolds = scene.dispatcher().getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = scene.dispatcher().getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // All points of a manifold belong to one pair of shapes.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderSlot* s0 = slotOf(m->getBody0(), first.m_index0);
        ColliderSlot* s1 = slotOf(m->getBody1(), first.m_index1);
        // Pairs that CollectOverlaps tests itself are left to it, so that the two sources never
        // both report a pair of objects.
        if (!s0 || !s1 || s0 == s1 || BulletScene::TestedForOverlap(*m->getBody0(), *m->getBody1())) continue;
        const bool trigger = s0->trigger || s1->trigger;
        const float reach = trigger ? 0.0f : kContactOffset;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() < reach;
        if (!touching) continue;
        // The lower serial goes first, so a pair has the same key whichever way round Bullet holds
        // it; `flipped` remembers the swap for the sign of the normal.
        const bool flipped = s0->serial > s1->serial;
        touches_.push_back({flipped ? s1 : s0, flipped ? s0 : s1, m, flipped, trigger});
    }
    // Has to come before the sort, as it appends to touches_.
    CollectOverlaps(scene);
    auto key = [](const ColliderSlot* a, const ColliderSlot* b) { return std::pair(a->serial, b->serial); };
    // Sorts after the real pairs, so that once one list runs out the merge drains the other.
    constexpr std::pair<uint64_t, uint64_t> kNoKey{std::numeric_limits<uint64_t>::max(),
                                                   std::numeric_limits<uint64_t>::max()};
    // The merge needs both lists in key order with equal keys side by side. contacts_ already is,
    // since the merge fills it in that order.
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
    // For trigger pairs, old (1,2), (1,3) against new (1,3), (2,4) gives an exit for (1,2), a stay
    // for (1,3) and an enter for (2,4).
    while (i < contacts_.size() || j < touches_.size()) {
        const auto oldKey = i < contacts_.size() ? key(contacts_[i].a, contacts_[i].b) : kNoKey;
        const auto newKey = j < touches_.size() ? key(touches_[j].a, touches_[j].b) : kNoKey;
        if (oldKey < newKey) {
            if (contacts_[i].trigger) pending_.push_back(event(Event::Exit, contacts_[i].a, contacts_[i].b));
            ++i;
            continue;
        }
        // A pair may have several manifolds; j to k spans them all, so that it raises one event
        // with the points of each.
        std::size_t k = j;
        while (k < touches_.size() && key(touches_[k].a, touches_[k].b) == newKey) ++k;
        const Touch& t = touches_[j];
        // A pair that switched between trigger and solid counts as new: from trigger to solid it
        // raises an exit and then a collision enter, from solid to trigger just an enter.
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
                    // A manifold can also hold points that are still apart; those beyond the
                    // contact offset are left out.
                    if (!(pt.getDistance() < kContactOffset)) continue;
                    // The point lies midway between the two surfaces. Bullet's normal points from
                    // its second object to its first; with the sign it points toward the collider
                    // of lower serial.
                    e.points.push_back(
                        {FromBullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         FromBullet(pt.m_normalWorldOnB) * sign, pt.getDistance(), e.a, e.b});
                }
            }
            e.velocityA = velocityOf(t.a);
            e.velocityB = velocityOf(t.b);
            pending_.push_back(std::move(e));
        }
        // Solid pairs are kept too, so that the next run knows them and raises no second collision
        // enter.
        next.push_back({t.a, t.b, t.trigger});
        j = k;
    }
    contacts_ = std::move(next);
}

void ContactEvents::CollectOverlaps(BulletScene& scene) {
    // Each collider of one object against each of the other whose boxes meet.
    auto shapesOf = [](const btCollisionObject& o, std::vector<std::pair<ColliderSlot*, btTransform>>& out) {
        out.clear();
        if (o.getUserIndex() == BulletScene::kColliderObject) {
            out.emplace_back(static_cast<ColliderSlot*>(o.getUserPointer()), o.getWorldTransform());
        } else if (o.getUserIndex() == BulletScene::kBodyObject) {
            const auto& b = *static_cast<const BodySlot*>(o.getUserPointer());
            // Children and the compound's child shapes share their indices, so the two lists have
            // to stay in step.
            for (std::size_t i = 0; i < b.children.size(); ++i)
                out.emplace_back(b.children[i],
                                 o.getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)));
        }
    };
    std::vector<std::pair<ColliderSlot*, btTransform>> first, second;
    const btBroadphasePairArray& pairs = scene.world().getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto& a = *static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!BulletScene::TestedForOverlap(a, b)) continue;
        shapesOf(a, first);
        shapesOf(b, second);
        for (const auto& [sa, ta] : first)
            for (const auto& [sb, tb] : second) {
                // Two solid colliders are left out here. The touches added below have no manifold,
                // which holds up because the merge reads manifolds for solid pairs alone.
                if (sa == sb || !(sa->trigger || sb->trigger)) continue;
                // These casts are unchecked: TestedForOverlap must let through only objects whose
                // shapes are convex.
                const auto& shapeA = static_cast<const btConvexShape&>(*sa->shape.bullet);
                const auto& shapeB = static_cast<const btConvexShape&>(*sb->shape.bullet);
                // With one shape on each side the broad phase has already compared their boxes. A
                // compound's box covers all its children, so here each pair's own boxes are
                // compared before the dearer test.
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

void ContactEvents::DeliverPending() {
    // By index: delivery may mark later events, never add any.
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        if (pending_[k].done) continue;
        // Marked before the hooks run, so that a hook which removes one of the colliders does not
        // get the same exit back from EndPairsOf.
        pending_[k].done = true;
        Deliver(pending_[k]);
    }
    pending_.clear();
}

void ContactEvents::Deliver(Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b || e.cancelled) return;
    DeliverSide(e, *a, *b, true);
    // The first side's hooks may have destroyed either collider or ended the pair, so both are
    // looked up again before the second side hears of it.
    a = e.a.Get();
    b = e.b.Get();
    if (!a || !b || e.cancelled) return;
    DeliverSide(e, *b, *a, false);
}

Rigidbody* ContactEvents::BodyOf(const Collider& collider) {
    // Prefers the body the physics world simulates the collider with; the search up the parents
    // serves colliders with no slot or no body in it.
    if (collider.slot_ && collider.slot_->body) return collider.slot_->body->rigidbody;
    return collider.attachedRigidbody();
}

void ContactEvents::DeliverSide(Event& e, Collider& self, Collider& other, bool selfIsFirst) {
    Ref<SceneObject> receivers[2] = {Ref<SceneObject>(self.sceneObject()), {}};
    // A collider on a child object also reports to its body's object. When both are the same
    // object the second receiver stays empty, so its components are not called twice.
    if (Rigidbody* rb = BodyOf(self); rb && &rb->sceneObject() != &self.sceneObject())
        receivers[1] = Ref<SceneObject>(rb->sceneObject());

    std::unique_ptr<Collision> collision;
    if (e.kind == Event::CollisionEnter) {
        // A copy, because the other side needs the event's points as they were. The second side
        // gets them mirrored, so that on each side the normal points toward the collider being
        // told.
        std::vector<ContactPoint> points = e.points;
        for (ContactPoint& p : points) {
            if (!selfIsFirst) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        }
        // With velocities of 3 and -1 along x, the first side sees 4 and the second -4.
        const Vector3 relative = selfIsFirst ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        collision = std::make_unique<Collision>(other, BodyOf(other), std::move(points), relative);
    }
    const Ref<Collider>& otherRef = selfIsFirst ? e.b : e.a;
    const char* hook = e.HookName();
    for (const Ref<SceneObject>& receiver : receivers) {
        for (std::size_t i = 0;; ++i) {
            // Each call may end the pair or destroy anything; look again before the next.
            if (e.kind != Event::Exit && e.cancelled) return;
            // Looked up afresh for each component, since the hooks get plain pointers that an
            // earlier hook could have made stale.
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

}  // namespace rc

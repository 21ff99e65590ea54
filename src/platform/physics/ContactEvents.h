#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactPoint.h"

class btPersistentManifold;

namespace rc {

class BulletScene;
class Rigidbody;
struct ColliderSlot;

// The trigger and collision events: after each step it finds the pairs of colliders that touch (Bullet's
// contacts, and an exact overlap test for trigger pairs of convex shapes), compares them with the pairs of
// the step before to raise enters, stays and exits, and delivers them to the components of both sides in the
// order of the pairs' colliders' creation. It owns the pairs touching after the last step and the events
// waiting for delivery; the colliders' slots are read, never changed.
class ContactEvents {
public:
    // One event waiting for delivery. It names its colliders by reference, so that one destroyed meanwhile
    // drops it.
    struct Event {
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

        const char* HookName() const;
    };

    // The events of the step just taken, queued after any still waiting.
    void Collect(BulletScene& scene);
    // Delivers the waiting events in order; hooks may end pairs of later ones meanwhile.
    void DeliverPending();

    // Ends the pairs of a collider leaving the world: its trigger pairs' exits (those that still touched, and
    // those whose exit has not been delivered yet), in pair order, to be delivered once it is gone. Its
    // waiting enters and stays are dropped.
    std::vector<Event> EndPairsOf(const ColliderSlot& slot);
    void Deliver(std::vector<Event>& events);

private:
    struct Contact {
        ColliderSlot* a;  // lower serial
        ColliderSlot* b;
        bool trigger;
    };
    struct Touch {
        ColliderSlot* a;  // lower serial
        ColliderSlot* b;
        const btPersistentManifold* manifold;  // nullptr for pairs found by the overlap test
        bool flipped;                          // a is the manifold's second body
        bool trigger;
    };

    void CollectOverlaps(BulletScene& scene);
    void Deliver(Event& event);
    void DeliverSide(Event& event, Collider& self, Collider& other, bool selfIsFirst);
    static Rigidbody* BodyOf(const Collider& collider);

    std::vector<Contact> contacts_;  // pairs touching after the last step, by the colliders' serials
    std::vector<Event> pending_;     // events of the step being delivered
    std::vector<Touch> touches_;     // scratch of Collect
};

}  // namespace rc

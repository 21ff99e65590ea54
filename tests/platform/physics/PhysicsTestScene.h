/*
 * Gives physics tests a ready engine, short helpers for building objects, and a record of the
 * events those objects receive. Boxes and balls made here carry a recorder that appends to one
 * shared list, so a test steps the world and then takes the list to check what happened and in
 * which order.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "support/EngineFixture.h"

namespace rc::testing {

// Writes every physics event its object hears as "receiver.Hook(other)".
class EventRecorder : public Component {
public:
    // Shared by all recorders, which keeps events of different objects in the order they arrived.
    // Being static it outlives a test, so SetUp has to empty it.
    static inline std::vector<std::string> trace;

    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(Collision& c) override { Note("Collision", *c.collider()); }

private:
    void Note(const char* hook, Collider& other) {
        // A ball entering a trigger called Zone gives "Ball.Enter(Zone)" on the ball's recorder;
        // collisions are noted as "Collision".
        trace.push_back(sceneObject().name + "." + hook + "(" + other.sceneObject().name + ")");
    }
};

// A fresh engine with a physics world, stepped one fixed step (0.02 s) per frame.
class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EventRecorder::trace.clear();
        EngineFixture::SetUp();
    }

    // Looked up from the current engine on each call; a reference kept across SetUp would belong
    // to the previous engine.
    PhysicsWorld& world() { return PhysicsWorld::Of(*engine); }
    void StepFixed(int steps = 1) { Step(steps, Time::kFixedDeltaTime); }
    // Empties the list as it returns it, so the next call gives only later events.
    std::vector<std::string> TakeTrace() { return std::exchange(EventRecorder::trace, {}); }

    // Has no Rigidbody, unlike Ball; a test that needs a moving box must add one.
    SceneObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        SceneObject& o = engine->CreateObject(name);
        o.transform().localPosition = position;
        o.AddComponent<BoxCollider>([&](BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
        });
        o.AddComponent<EventRecorder>();
        return o;
    }

    SceneObject& Ball(const std::string& name, Vector3 position, float radius, bool kinematic = false,
                      bool gravity = true) {
        SceneObject& o = engine->CreateObject(name);
        o.transform().localPosition = position;
        o.AddComponent<SphereCollider>([&](SphereCollider& s) { s.radius = radius; });
        o.AddComponent<Rigidbody>([&](Rigidbody& r) {
            r.isKinematic = kinematic;
            r.useGravity = gravity;
        });
        o.AddComponent<EventRecorder>();
        return o;
    }
};

}  // namespace rc::testing

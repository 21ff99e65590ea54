/*
 * Runs rigid bodies through fixed steps and checks where they end up, how fast they move and which
 * events are raised. A test builds its objects, steps, then compares transforms, velocities or the
 * recorded trace. Taking the trace also empties it, so a comparison covers only the steps since
 * the last time it was taken. Two tests replace the engine themselves, and both destroy the old
 * one before they make the new one. The trace outlives an engine, so runs that are compared with
 * each other need it cleared in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/MeshCollider.h"

namespace rc {
namespace {

using testing::EventRecorder;
using Trace = std::vector<std::string>;

class RigidbodyTest : public testing::PhysicsFixture {};

// Keeps the Collision an object hears.
class CollisionKeeper : public Component {
public:
    std::vector<Collision> heard;
    // The collision is stored by copy, so a test can read it after the steps that raised it.
    void OnCollisionEnter(Collision& c) override { heard.push_back(c); }
};

TEST_F(RigidbodyTest, ABodyLandingOnTheGroundCollidesOnceWithIt) {
    // The top of the ground is at -0.5 + 0.5 = 0, so the crate, half a unit from centre to bottom,
    // comes to rest at y = 0.5.
    SceneObject& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    auto& crateHeard = crate.AddComponent<CollisionKeeper>();
    auto& groundHeard = ground.AddComponent<CollisionKeeper>();
    StepFixed(150);

    EXPECT_EQ(TakeTrace(), (Trace{"Ground.Collision(Crate)", "Crate.Collision(Ground)"}));
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(crateHeard.heard.size(), 1u);
    const Collision& c = crateHeard.heard[0];
    // Each side is told about the other one: the crate gets the ground's collider, and a null body
    // because the ground has no Rigidbody.
    EXPECT_EQ(c.collider(), ground.GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody(), nullptr);
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts()) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
        EXPECT_EQ(p.thisCollider.Get(), crate.GetComponent<Collider>());
    }
    EXPECT_LT(c.relativeVelocity().y, -1.0f);  // it was falling onto the ground
    ASSERT_EQ(groundHeard.heard.size(), 1u);
    EXPECT_EQ(groundHeard.heard[0].rigidbody(), crate.GetComponent<Rigidbody>());
    EXPECT_NEAR(groundHeard.heard[0].contacts()[0].normal.y, -1.0f, 1e-3f);
    // The ground hears the same contact with the signs turned round: the normal points down and
    // the relative velocity up.
    EXPECT_GT(groundHeard.heard[0].relativeVelocity().y, 1.0f);
}

TEST_F(RigidbodyTest, AMeshFloorHoldsABodyUp) {
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that the cross product of their first two edges from corner 0
    // points up, toward the ball.
    quad->triangles = {0, 2, 1, 0, 3, 2};
    SceneObject& floor = engine->CreateObject("Floor");
    floor.transform().localPosition = {0, 1, 0};
    floor.AddComponent<MeshCollider>([&](MeshCollider& m) { m.mesh = quad; });
    SceneObject& ball = Ball("Ball", {2, 4, 3}, 0.5f);
    StepFixed(150);
    // The floor is at y = 1 and the ball's radius is 0.5, which gives a resting height of 1.5.
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(RigidbodyTest, AKinematicBodyHoldsStillUnderGravityUntilReleased) {
    SceneObject& ball = Ball("Ball", {0, 5, 0}, 0.5f);
    auto& body = *ball.GetComponent<Rigidbody>();
    StepFixed(5);
    const float fallen = ball.transform().position().y;
    ASSERT_LT(fallen, 5.0f);

    body.SetKinematic(true);
    StepFixed(30);
    // The comparison is exact on purpose: a held body may not drift at all, not even by rounding.
    EXPECT_EQ(ball.transform().position().y, fallen);
    EXPECT_EQ(body.velocity(), Vector3::Zero());

    // Released, it starts again from rest.
    body.SetKinematic(false);
    StepFixed();
    // One step of gravity from rest gives this speed. Had the speed from the first five steps been
    // kept, the body would leave faster.
    EXPECT_NEAR(body.velocity().y, -9.81f * Time::kFixedDeltaTime, 1e-4f);
    EXPECT_LT(ball.transform().position().y, fallen);

    // A velocity set while it is held is the one it leaves with.
    body.SetKinematic(true);
    // While the body is held its velocity reads as zero, yet this value has to survive three steps
    // and come back on release.
    body.SetVelocity({3, 0, 0});
    StepFixed(3);
    EXPECT_EQ(body.velocity(), Vector3::Zero());
    body.SetKinematic(false);
    StepFixed();
    EXPECT_NEAR(body.velocity().x, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsCommonEnginesDefineThem) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step, for 10 units along x on a body of mass 2
    };
    const float dt = Time::kFixedDeltaTime;
    // Force and Impulse are divided by the mass, the other two are not; Force and Acceleration are
    // multiplied by the step time, the other two are not. For 10 units on mass 2 that gives 5 *
    // dt, 10 * dt, 5 and 10.
    const Case cases[] = {{ForceMode::Force, 10 / 2.0f * dt},
                          {ForceMode::Acceleration, 10 * dt},
                          {ForceMode::Impulse, 10 / 2.0f},
                          {ForceMode::VelocityChange, 10}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Earlier bodies stay in the scene, so each new one is placed 5 further along z, where
        // spheres of radius 0.5 cannot touch.
        SceneObject& o = Ball("Body", {0, 0, z += 5}, 0.5f, false, false);
        Rigidbody& body = *o.GetComponent<Rigidbody>();
        body.mass = 2;
        body.angularDrag = 0;
        StepFixed();
        body.AddForce({10, 0, 0}, c.mode);
        StepFixed();
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f);
        StepFixed();
        // Forces last one step; the velocity they gave stays.
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f);
    }
}

TEST_F(RigidbodyTest, MovePositionPutsAKinematicBodyThereAtTheNextStep) {
    SceneObject& o = Ball("Body", {0, 0, 0}, 0.5f, true);
    Rigidbody& body = *o.GetComponent<Rigidbody>();
    body.MovePosition({1, 2, 3});
    body.MoveRotation(Quaternion::Euler(0, 90, 0));
    // The move is only a request until the step runs; the transform still shows the old place.
    EXPECT_EQ(o.transform().position(), Vector3::Zero());
    StepFixed();
    EXPECT_EQ(o.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(body.position(), Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(o.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3f);
    // Its velocity is the speed of that move.
    EXPECT_NEAR(body.velocity().y, 2 / Time::kFixedDeltaTime, 1e-2f);
}

TEST_F(RigidbodyTest, MovingAKinematicBodysTransformMovesItAndPushesDynamicBodies) {
    SceneObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    pusher.AddComponent<Rigidbody>([](Rigidbody& r) { r.isKinematic = true; });
    SceneObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>([](Rigidbody& r) { r.useGravity = false; });
    for (int i = 0; i < 50; ++i) {
        Transform& t = pusher.transform();
        // Fifty moves of 0.05 take the pusher from -2 to 0.5, so its front face ends at x = 1 and
        // the crate's centre must be beyond that.
        t.localPosition = t.localPosition + Vector3(0.05f, 0, 0);
        StepFixed();
    }
    EXPECT_GT(crate.transform().position().x, 1.0f);
    // The push lasts for many steps, but each object hears of the collision once.
    EXPECT_EQ(TakeTrace(), (Trace{"Pusher.Collision(Crate)", "Crate.Collision(Pusher)"}));
}

TEST_F(RigidbodyTest, AMovedTransformMovesItsColliderForTheNextStep) {
    SceneObject& zone = Box("Zone", {10, 0, 0}, {2, 2, 2}, true);
    Ball("Body", {0, 0, 0}, 0.5f, true);
    StepFixed(2);
    EXPECT_EQ(TakeTrace(), Trace{});
    // Moved by its parent.
    SceneObject& parent = engine->CreateObject("Parent");
    zone.transform().SetParent(&parent.transform());
    // This brings the zone from x = 10 to the origin, where the body is, without touching the
    // zone's own transform.
    parent.transform().localPosition = {-10, 0, 0};
    StepFixed();
    EXPECT_EQ(TakeTrace(), (Trace{"Zone.Enter(Body)", "Body.Enter(Zone)"}));
}

// A collider already in the world joins or leaves a body when the hierarchy above it changes: a body
// enabled above it, that body disabled, the collider moved under a body or out from under one. Either way
// the world holds it where its transform is, and it falls only while it belongs to a falling body.
TEST_F(RigidbodyTest, ACollidersBodyFollowsChangesAboveIt) {
    struct Case {
        const char* name;
        bool bodyOnCarrier;  // the part's parent has a (falling) body from the start
        bool underFaller;    // the part starts under an object with its own falling body
        std::function<void(SceneObject& carrier, SceneObject& faller, SceneObject& part)> change;
        bool falls;
    };
    // The first two flags choose the start and the function makes one change to it. The last row
    // changes nothing and shows that a part without a body stays where it is.
    const Case cases[] = {
        {"a body is added above", false, false,
         [](SceneObject& carrier, SceneObject&, SceneObject&) { carrier.AddComponent<Rigidbody>(); }, true},
        {"the body above is disabled", true, false,
         [](SceneObject& carrier, SceneObject&, SceneObject&) {
             carrier.GetComponent<Rigidbody>()->SetEnabled(false);
         },
         false},
        {"the part moves under a body", false, false,
         [](SceneObject&, SceneObject& faller, SceneObject& part) {
             part.transform().SetParent(&faller.transform());
         },
         true},
        {"the part moves out from under a body", false, true,
         [](SceneObject& carrier, SceneObject&, SceneObject& part) {
             part.transform().SetParent(&carrier.transform());
         },
         false},
        {"nothing changes", false, false, [](SceneObject&, SceneObject&, SceneObject&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine is destroyed before the next is built; with the assignment alone, both
        // would be alive for a moment.
        engine.reset();
        engine = std::make_unique<Engine>();
        SceneObject& carrier = engine->CreateObject("Carrier");
        carrier.transform().localPosition = {0, 10, 0};
        if (c.bodyOnCarrier) carrier.AddComponent<Rigidbody>();
        SceneObject& faller = engine->CreateObject("Faller");
        faller.transform().localPosition = {5, 10, 0};
        faller.AddComponent<Rigidbody>();
        SceneObject& part =
            engine->CreateObject("Part", c.underFaller ? &faller.transform() : &carrier.transform());
        // The part sits exactly at its parent's origin, so each row starts at a height of 10.
        part.transform().SetPosition(c.underFaller ? Vector3{5, 10, 0} : Vector3{0, 10, 0});
        part.AddComponent<BoxCollider>();
        // Other static pieces around, so that the world has more than the part to keep track of.
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = engine->CreateObject("Piece", &carrier.transform());
            // The pieces run from x = -10 to x = -48, well away from the ray that later comes down
            // on the part at x = 0 or 5.
            o.transform().SetPosition({-10.0f - 2.0f * static_cast<float>(i), 0, 0});
            o.AddComponent<BoxCollider>();
        }
        StepFixed(2);
        c.change(carrier, faller, part);
        // The height is taken after the change, so what a part fell during the first two steps
        // does not count as falling afterwards.
        const float before = part.transform().position().y;
        StepFixed(25);
        const Vector3 at = part.transform().position();
        Vector3 min, max;
        ASSERT_TRUE(part.GetComponent<BoxCollider>()->GetBounds(min, max));
        // The collider has no offset, so the middle of its world bounds must match the transform.
        // This catches a collider left behind by its object.
        EXPECT_NEAR((min.x + max.x) / 2, at.x, 1e-3f);
        EXPECT_NEAR((min.y + max.y) / 2, at.y, 1e-3f);
        EXPECT_EQ(at.y < before - 0.5f, c.falls) << "from " << before << " to " << at.y;
        // Seen where it is by ray casts too.
        RaycastHit hit;
        // The ray starts 5 above the part and must meet the top of the unit box, half a unit over
        // its centre.
        ASSERT_TRUE(
            world().Raycast(Ray(at + Vector3{0, 5, 0}, {0, -1, 0}), 10, Layers::kDefaultRaycastMask, &hit));
        EXPECT_EQ(hit.collider, part.GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f);
    }
}

// A static collider moved onto a body that has gone to sleep still meets it in the next step: solid ones
// collide once, triggers raise their enter and then their stays while nothing moves.
TEST_F(RigidbodyTest, AStaticColliderMovedOntoASleepingBodyMeetsIt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    SceneObject& wall = Box("Wall", {8, 0.5f, 0}, {1, 1, 1});
    SceneObject& zone = Box("Zone", {-8, 0.5f, 0}, {1, 1, 1}, true);
    StepFixed(150);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    // Drops the events of the landing, so that the next comparison sees only what the moved
    // colliders cause.
    TakeTrace();
    // The wall's near face is now at 0.9 - 0.5 = 0.4, which is 0.1 inside the ball of radius 0.5;
    // the zone overlaps it by as much on the other side.
    wall.transform().localPosition = {0.9f, 0.5f, 0};
    zone.transform().localPosition = {-0.9f, 0.5f, 0};
    StepFixed();
    EXPECT_EQ(TakeTrace(), (Trace{"Ball.Collision(Wall)", "Wall.Collision(Ball)", "Ball.Enter(Zone)",
                                  "Zone.Enter(Ball)"}));
    StepFixed();
    EXPECT_EQ(TakeTrace(), (Trace{"Ball.Stay(Zone)", "Zone.Stay(Ball)"}));
}

// A small scene run for a while: every body's final pose and every event, as text.
std::string RunScene(Engine& engine) {
    std::ostringstream out;
    PhysicsWorld::Of(engine);
    SceneObject& ground = engine.CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {20, 1, 20}; });
    SceneObject& zone = engine.CreateObject("Zone");
    zone.transform().localPosition = {0, 1, 0};
    zone.AddComponent<BoxCollider>([](BoxCollider& b) {
        b.size = {3, 1, 3};
        b.isTrigger = true;
    });
    zone.AddComponent<EventRecorder>();
    std::vector<Transform*> bodies;
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = engine.CreateObject("B" + std::to_string(i));
        // The bodies start 1.1 apart in height, from 2.0 to 14.1, which is more than their size of
        // 0.7 or 0.8, so none overlap at first. The small shifts in x and z make the pile topple
        // unevenly.
        o.transform().localPosition = {0.3f * static_cast<float>(i % 4) - 0.45f,
                                       2.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 3)};
        if (i % 2)
            o.AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.4f; });
        else
            o.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.7f, 0.7f, 0.7f}; });
        o.AddComponent<Rigidbody>();
        o.AddComponent<EventRecorder>();
        bodies.push_back(&o.transform());
    }
    for (int f = 0; f < 200; ++f) engine.Step(Time::kFixedDeltaTime);
    for (Transform* t : bodies) out << t->position() << t->rotation() << "\n";
    for (const std::string& e : EventRecorder::trace) out << e << "\n";
    // Nine significant digits are enough to tell any two different floats apart, so the positions
    // printed from here on reveal even a difference in the last bit.
    out.precision(9);
    for (Transform* t : bodies)
        out << t->position().x << " " << t->position().y << " " << t->position().z << "\n";
    return out.str();
}

TEST_F(RigidbodyTest, TheSameSceneSteppedTwiceEndsTheSame) {
    const std::string first = RunScene(*engine);
    // Makes sure that the scene did raise trigger events, so the comparison below covers more than
    // poses.
    EXPECT_NE(first.find("Zone.Enter("), std::string::npos);
    engine.reset();
    // The trace is static and would carry the first run's events into the second text. Clearing it
    // after the engine is gone also drops anything recorded while it was torn down.
    EventRecorder::trace.clear();
    engine = std::make_unique<Engine>(options);
    EXPECT_EQ(RunScene(*engine), first);
}

}  // namespace
}  // namespace rc

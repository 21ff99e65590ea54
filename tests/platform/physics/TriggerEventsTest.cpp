#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/CapsuleCollider.h"

namespace rc {
namespace {

using testing::EventRecorder;
using Trace = std::vector<std::string>;

class TriggerEventsTest : public testing::PhysicsFixture {};

// Events of one receiver, each with the fixed step it came in.
struct Heard {
    int step;
    std::string event;
};

TEST_F(TriggerEventsTest, BodyFallingThroughATriggerEntersStaysEveryStepThenExits) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& ball = Ball("Ball", {0, 3, 0}, 0.5f);
    std::vector<Heard> zone, heardByBall;
    for (int step = 1; step <= 80; ++step) {
        StepFixed();
        // Taking the trace after each single step is what ties an event to its step number; the
        // name before the dot picks the list.
        for (const std::string& e : TakeTrace())
            (e.starts_with("Zone.") ? zone : heardByBall).push_back({step, e});
    }
    // The trigger does not hold the ball up: it has fallen well past the box.
    EXPECT_LT(ball.transform().position().y, -3.0f);

    for (const auto* heard : {&zone, &heardByBall}) {
        const std::string who = heard == &zone ? "Zone" : "Ball";
        const std::string other = heard == &zone ? "(Ball)" : "(Zone)";
        // An enter, at least one stay and an exit. Being fatal, the check also keeps front() and
        // back() off an empty list.
        ASSERT_GE(heard->size(), 3u) << who;
        EXPECT_EQ(heard->front().event, who + ".Enter" + other);
        EXPECT_EQ(heard->back().event, who + ".Exit" + other);
        // One stay in each step between, none in the steps of the enter and the exit.
        for (std::size_t i = 1; i + 1 < heard->size(); ++i) {
            EXPECT_EQ((*heard)[i].event, who + ".Stay" + other);
            // With the enter in step 20, entry 1 must be a stay in step 21 and entry 2 one in step
            // 22, so a skipped or doubled stay breaks the sequence.
            EXPECT_EQ((*heard)[i].step, heard->front().step + static_cast<int>(i));
        }
        EXPECT_EQ(heard->back().step, heard->front().step + static_cast<int>(heard->size()) - 1);
    }
    EXPECT_EQ(zone.front().step, heardByBall.front().step);
    EXPECT_EQ(zone.size(), heardByBall.size());
}

TEST_F(TriggerEventsTest, EachStepDeliversTheColliderCreatedFirstBeforeTheOther) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Ball("Ball", {0, 0, 0}, 0.5f, true);
    // The two overlap from the start, so the first step brings both enters and the second both
    // stays.
    StepFixed(2);
    EXPECT_EQ(TakeTrace(),
              (Trace{"Zone.Enter(Ball)", "Ball.Enter(Zone)", "Zone.Stay(Ball)", "Ball.Stay(Zone)"}));
}

// How the overlap is ended, and on which side.
struct EndCase {
    const char* name;
    bool onTrigger;  // the trigger's side acts, else the body's
    // A plain function pointer, so the lambdas in the table cannot capture; the engine and the
    // chosen object come in as arguments.
    void (*act)(Engine&, SceneObject&);
    bool immediate;  // the exits are out before the next frame
};

class TriggerEndTest : public testing::PhysicsFixture, public ::testing::WithParamInterface<EndCase> {};

// The expected order is the same whichever side acts: the zone, created first, hears its exit
// first.
TEST_P(TriggerEndTest, RaisesOneExitOnBothSidesAndNothingAfter) {
    const EndCase& c = GetParam();
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& body = Ball("Body", {0, 0, 0}, 0.5f, true);
    StepFixed();
    ASSERT_EQ(TakeTrace(), (Trace{"Zone.Enter(Body)", "Body.Enter(Zone)"}));

    c.act(*engine, c.onTrigger ? zone : body);
    if (!c.immediate) {
        EXPECT_EQ(TakeTrace(), Trace{});
        // The object goes at the end of this frame, after its step delivered a last stay.
        StepFixed();
        Trace t = TakeTrace();
        // Two stays, then two exits. The check has to come before the erase, which needs at least
        // two entries.
        ASSERT_EQ(t.size(), 4u);
        t.erase(t.begin(), t.begin() + 2);
        EXPECT_EQ(t, (Trace{"Zone.Exit(Body)", "Body.Exit(Zone)"}));
    } else {
        EXPECT_EQ(TakeTrace(), (Trace{"Zone.Exit(Body)", "Body.Exit(Zone)"}));
    }
    // More steps must bring neither a second exit nor a new enter, even where both objects still
    // exist in the same place.
    StepFixed(5);
    EXPECT_EQ(TakeTrace(), Trace{});
}

// In six of the eight cases the exits come out of the call itself; only Engine::Destroy puts them
// off. DestroyTriggerColliderNow removes one component and leaves its object, which still hears
// the exit. The last argument names each test after its case, so the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Ends, TriggerEndTest,
    ::testing::Values(
        EndCase{"DisableTriggerCollider", true,
                [](Engine&, SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }, true},
        EndCase{"DisableBodyCollider", false,
                [](Engine&, SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }, true},
        EndCase{"DeactivateTrigger", true, [](Engine&, SceneObject& o) { o.SetActive(false); }, true},
        EndCase{"DeactivateBody", false, [](Engine&, SceneObject& o) { o.SetActive(false); }, true},
        EndCase{"DestroyTrigger", true, [](Engine& e, SceneObject& o) { e.Destroy(o); }, false},
        EndCase{"DestroyBody", false, [](Engine& e, SceneObject& o) { e.Destroy(o); }, false},
        EndCase{"DestroyTriggerColliderNow", true,
                [](Engine& e, SceneObject& o) { e.DestroyImmediate(*o.GetComponent<Collider>()); }, true},
        EndCase{"DestroyBodyNow", false, [](Engine& e, SceneObject& o) { e.DestroyImmediate(o); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerEventsTest, DeactivatingAParentEndsTheOverlapsOfItsChildren) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& holder = engine->CreateObject("Holder");
    SceneObject& body = Ball("Body", {0, 0, 0}, 0.5f, true);
    body.transform().SetParent(&holder.transform());
    StepFixed();
    // Drops the two enters, so the next trace holds only what the deactivation causes.
    TakeTrace();
    holder.SetActive(false);
    EXPECT_EQ(TakeTrace(), (Trace{"Zone.Exit(Body)", "Body.Exit(Zone)"}));
    holder.SetActive(true);
    // Coming back counts as a fresh overlap: this step raises enters, not stays.
    StepFixed();
    EXPECT_EQ(TakeTrace(), (Trace{"Zone.Enter(Body)", "Body.Enter(Zone)"}));
}

// Which pairs report at all: one side must be simulated with a body; solids need a dynamic one.
struct PairCase {
    const char* name;
    bool firstTrigger, firstBody, secondTrigger, secondBody;
    bool reports;
};

class PairRuleTest : public testing::PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRuleTest, ReportsOnlyPairsWithABody) {
    const PairCase& c = GetParam();
    auto make = [&](const char* name, bool trigger, bool body) -> SceneObject& {
        SceneObject& o = Box(name, {0, 0, 0}, {1, 1, 1}, trigger);
        // Kinematic, so the box has a body yet does not fall away from the other one.
        if (body) o.AddComponent<Rigidbody>([](Rigidbody& r) { r.isKinematic = true; });
        return o;
    };
    make("A", c.firstTrigger, c.firstBody);
    make("B", c.secondTrigger, c.secondBody);
    StepFixed(3);
    EXPECT_EQ(!TakeTrace().empty(), c.reports);
}

// In these rows a pair reports exactly when it has both a trigger and a body. The two may sit on
// different sides, as with the kinematic solid and the static trigger, or on the same one.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRuleTest,
    ::testing::Values(PairCase{"StaticTriggerAndStaticSolid", true, false, false, false, false},
                      PairCase{"TwoStaticTriggers", true, false, true, false, false},
                      PairCase{"TwoStaticSolids", false, false, false, false, false},
                      PairCase{"KinematicSolidAndStaticSolid", false, true, false, false, false},
                      PairCase{"KinematicSolidAndStaticTrigger", false, true, true, false, true},
                      PairCase{"KinematicTriggerAndStaticSolid", true, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger and a solid collider, each on no body, a kinematic body or a dynamic one, of every shape: the
// solid is moved to stand across the trigger's edge. The shapes' boxes overlap well before the shapes do, and
// the trigger is added with the world already stepping or with the scene.
enum class Mount { Static, Kinematic, Dynamic };
enum class Shape { Box, Sphere, Capsule };
using MeetCase = std::tuple<Mount, Shape, Mount, Shape, bool>;

class TriggerMeetTest : public testing::PhysicsFixture, public ::testing::WithParamInterface<MeetCase> {
protected:
    static void Mounted(SceneObject& o, Mount mount) {
        if (mount == Mount::Static) return;
        o.AddComponent<Rigidbody>([&](Rigidbody& r) {
            r.isKinematic = mount == Mount::Kinematic;
            r.useGravity = false;
        });
    }
    // Every shape reaches 1 from its object's origin toward the other (a capsule upright, so that its core
    // is a segment the other's core never meets).
    static void Shaped(SceneObject& o, Shape shape, bool trigger) {
        switch (shape) {
            case Shape::Box:
                o.AddComponent<BoxCollider>([&](BoxCollider& b) {
                    b.size = {2, 2, 2};
                    b.isTrigger = trigger;
                });
                break;
            case Shape::Sphere:
                o.AddComponent<SphereCollider>([&](SphereCollider& b) {
                    b.radius = 1;
                    b.isTrigger = trigger;
                });
                break;
            case Shape::Capsule:
                o.AddComponent<CapsuleCollider>([&](CapsuleCollider& b) {
                    b.radius = 1;
                    b.height = 3;
                    b.isTrigger = trigger;
                });
                break;
        }
    }
};

std::string MeetName(const ::testing::TestParamInfo<MeetCase>& info) {
    static const char* mounts[] = {"Static", "Kinematic", "Dynamic"};
    static const char* shapes[] = {"Box", "Sphere", "Capsule"};
    const auto& [zoneMount, zoneShape, otherMount, otherShape, addedLater] = info.param;
    return std::string(mounts[static_cast<int>(zoneMount)]) + shapes[static_cast<int>(zoneShape)] +
           "TriggerAnd" + mounts[static_cast<int>(otherMount)] + shapes[static_cast<int>(otherShape)] +
           (addedLater ? "AddedLater" : "");
}

TEST_P(TriggerMeetTest, ReportsWhenEitherSideHasABody) {
    const auto [zoneMount, zoneShape, otherMount, otherShape, addedLater] = GetParam();
    SceneObject& zone = engine->CreateObject("Zone");
    Mounted(zone, zoneMount);
    zone.AddComponent<EventRecorder>();
    SceneObject& other = engine->CreateObject("Other");
    other.transform().localPosition = {5, 0, 0};
    Mounted(other, otherMount);
    Shaped(other, otherShape, false);
    other.AddComponent<EventRecorder>();
    if (addedLater) StepFixed(3);
    Shaped(zone, zoneShape, true);
    StepFixed(3);
    ASSERT_EQ(TakeTrace(), Trace{});
    // The solid collider came first, so it hears first.
    const bool reports = zoneMount != Mount::Static || otherMount != Mount::Static;
    other.transform().SetPosition({1.9f, 0, 0});  // 0.1 deep across the trigger's edge
    StepFixed();
    EXPECT_EQ(TakeTrace(), reports ? (Trace{"Other.Enter(Zone)", "Zone.Enter(Other)"}) : Trace{});
    other.transform().SetPosition({2.1f, 0, 0});
    StepFixed();
    EXPECT_EQ(TakeTrace(), reports ? (Trace{"Other.Exit(Zone)", "Zone.Exit(Other)"}) : Trace{});
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerMeetTest,
    ::testing::Combine(::testing::Values(Mount::Static, Mount::Kinematic, Mount::Dynamic),
                       ::testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule),
                       ::testing::Values(Mount::Static, Mount::Kinematic, Mount::Dynamic),
                       ::testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule), ::testing::Bool()),
    MeetName);

// Destroys whatever enters its object's trigger, at once.
class Shredder : public Component {
public:
    // Runs while the step's events are still being handed out, so the exits it causes are raised
    // in the middle of that delivery.
    void OnTriggerEnter(Collider& other) override { engine().DestroyImmediate(other.sceneObject()); }
};

TEST_F(TriggerEventsTest, HooksThatDestroyObjectsDuringDeliveryEndTheirPairsCleanly) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 2, 2}, true);
    zone.AddComponent<Shredder>();
    Ball("B1", {-1, 0, 0}, 0.5f, true);
    Ball("B2", {0, 0, 0}, 0.5f, true);
    Ball("B3", {1, 0, 0}, 0.5f, true);
    // One step finds three pairs. The zone hears of B1, the hook destroys B1, both exits follow at
    // once, and delivery goes on to B2 and B3.
    StepFixed();
    // Each body hears its exit as it goes; its own enter, still waiting, is dropped.
    EXPECT_EQ(TakeTrace(),
              (Trace{"Zone.Enter(B1)", "Zone.Exit(B1)", "B1.Exit(Zone)", "Zone.Enter(B2)", "Zone.Exit(B2)",
                     "B2.Exit(Zone)", "Zone.Enter(B3)", "Zone.Exit(B3)", "B3.Exit(Zone)"}));
    EXPECT_EQ(engine->Find("B2"), nullptr);
    StepFixed(3);
    EXPECT_EQ(TakeTrace(), Trace{});
}

class Thrower : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerEventsTest, AnErrorInAHookIsLoggedAndTheOtherReceiversStillHear) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<Thrower>();
    // This recorder comes after the Thrower, while the zone already had one before it. The two
    // Zone.Enter(Body) entries below show that the throw silences neither.
    zone.AddComponent<EventRecorder>();
    Ball("Body", {0, 0, 0}, 0.5f, true);
    StepFixed();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in Thrower.OnTriggerEnter on \"Zone\": boom"));
    EXPECT_EQ(engine->uncaughtErrors(), 1);
    EXPECT_EQ(TakeTrace(), (Trace{"Zone.Enter(Body)", "Zone.Enter(Body)", "Body.Enter(Zone)"}));
}

TEST_F(TriggerEventsTest, ChildCollidersOfABodyReportAsThemselvesToTheirObjectAndTheBody) {
    // A falling cart with two solid wheels and a trigger sensor; only the right wheel crosses the zone and
    // only the sensor crosses the post.
    SceneObject& cart = engine->CreateObject("Cart");
    cart.transform().localPosition = {0, 3, 0};
    cart.AddComponent<Rigidbody>();
    // The cart has no collider of its own, so whatever it hears comes from its parts.
    cart.AddComponent<EventRecorder>();
    auto part = [&](const char* name, float x, bool trigger) {
        SceneObject& o = Box(name, {x, 0, 0}, {0.5f, 0.5f, 0.5f}, trigger);
        // With false the part keeps its local position under the new parent: Right, made at (2, 0,
        // 0), ends up at (2, 3, 0), above the zone.
        o.transform().SetParent(&cart.transform(), false);
    };
    part("Left", -2, false);
    part("Right", 2, false);
    part("Sensor", 6, true);
    Box("Zone", {2, 0, 0}, {1, 1, 1}, true);
    Box("Post", {6, 0, 0}, {1, 1, 1});
    StepFixed(40);
    Trace enters;
    // The number of stays depends on how long the fall takes, so only enters are kept; sorting
    // them takes the delivery order out of the comparison.
    for (const std::string& e : TakeTrace())
        if (e.find(".Enter(") != std::string::npos) enters.push_back(e);
    std::sort(enters.begin(), enters.end());
    EXPECT_EQ(enters, (Trace{"Cart.Enter(Post)", "Cart.Enter(Zone)", "Post.Enter(Sensor)",
                             "Right.Enter(Zone)", "Sensor.Enter(Post)", "Zone.Enter(Right)"}));
}

}  // namespace
}  // namespace rc

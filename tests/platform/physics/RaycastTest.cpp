/*
 * Casts rays at a row of three boxes on the x axis and at shapes that single tests add, and checks
 * what is hit and where. The boxes are built anew for each test, and a helper reduces a cast along
 * the row to the name of the object it hit. Between casts, tests move, resize, disable or reparent
 * colliders without stepping the simulation, and the next cast has to see the change. Only the
 * last test steps, to check a body that gravity has moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace rc {
namespace {

class RaycastTest : public testing::PhysicsFixture {
protected:
    // Along the ray down the x axis: a box on "Ignore Raycast", a trigger, then a solid box on layer 8.
    void SetUp() override {
        // The base set-up has to come first, since the lines below already use the engine.
        PhysicsFixture::SetUp();
        engine->layers.SetName(8, "Ground");
        Box("Ignored", {2, 0, 0}, {1, 1, 1}).layer = Layers::kIgnoreRaycast;
        Box("Trigger", {4, 0, 0}, {1, 1, 1}, true);
        Box("Solid", {6, 0, 0}, {1, 1, 1}).layer = 8;
    }
    static Ray AlongX() { return Ray({0, 0, 0}, {1, 0, 0}); }
    // A miss gives "none", so a table row can state a hit or a miss as one string. Triggers count
    // as hits unless the caller asks to ignore them.
    std::string FirstHit(int mask, QueryTriggers triggers = QueryTriggers::Collide, float maxDistance = 100) {
        RaycastHit hit;
        if (!world().Raycast(AlongX(), maxDistance, mask, &hit, triggers)) return "none";
        return hit.collider->sceneObject().name;
    }
};

TEST_F(RaycastTest, LayerMasksAndTheTriggerFlagChooseWhatIsHit) {
    struct Case {
        int mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* hit;
    };
    // The near faces are at 1.5, 3.5 and 5.5. The default mask leaves out the nearest box, so the
    // trigger is hit first; ignoring triggers leaves the solid box, which a reach of 5.4 just
    // misses. A layer number becomes a mask by shifting, so ~0 takes all layers and 0 takes none.
    const Case cases[] = {
        {Layers::kDefaultRaycastMask, QueryTriggers::Collide, 100, "Trigger"},
        {Layers::kDefaultRaycastMask, QueryTriggers::Ignore, 100, "Solid"},
        {~0, QueryTriggers::Collide, 100, "Ignored"},
        {1 << Layers::kIgnoreRaycast, QueryTriggers::Collide, 100, "Ignored"},
        {engine->layers.GetMask({"Ground"}), QueryTriggers::Collide, 100, "Solid"},
        {0, QueryTriggers::Collide, 100, "none"},
        {Layers::kDefaultRaycastMask, QueryTriggers::Ignore, 5.4f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " max " << c.maxDistance);
        EXPECT_EQ(FirstHit(c.mask, c.triggers, c.maxDistance), c.hit);
    }
}

TEST_F(RaycastTest, AHitTellsWhereAndWhat) {
    RaycastHit hit;
    // Ignoring triggers lets the ray pass the trigger box and end on the solid one, whose near
    // face is at 6 - 0.5 = 5.5.
    ASSERT_TRUE(world().Raycast(AlongX(), 100, Layers::kDefaultRaycastMask, &hit, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), &engine->Find("Solid")->transform());
    EXPECT_FALSE(hit.rigidbody);

    // The ball stands in front of all three boxes, so the same ray now meets it at 1 - 0.25 =
    // 0.75.
    SceneObject& ball = Ball("Ball", {1, 0, 0}, 0.25f);
    ASSERT_TRUE(world().Raycast(AlongX(), 100, Layers::kDefaultRaycastMask, &hit));
    EXPECT_EQ(hit.rigidbody.Get(), ball.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 0.75f, 1e-3f);
}

TEST_F(RaycastTest, EachShapeIsHitOnItsScaledSurface) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> make;
        Vector3 offset;  // where the ray comes down, from the object's position
        float top;       // the height it should meet
    };
    auto capsule = [](int direction) {
        return [direction](SceneObject& o) {
            o.AddComponent<CapsuleCollider>([&](CapsuleCollider& c) {
                c.radius = 0.5f;
                c.height = 3;
                c.direction = direction;
            });
        };
    };
    // The box reaches 1 + 4 / 2 = 3 and the sphere 0.5 + 1.5 = 2. A capsule of height 3 and radius
    // 0.5 has its cap centres 1 from the middle, so at 1.2 along z the ray is 0.2 past a centre
    // and meets the cap at sqrt(0.25 - 0.04), about 0.458.
    const std::vector<Case> cases = {
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>([](BoxCollider& b) {
                 b.size = {2, 4, 2};
                 b.center = {0, 1, 0};
             });
         },
         {0.5f, 0, 0.5f},
         3},
        {"sphere",
         [](SceneObject& o) {
             o.AddComponent<SphereCollider>([](SphereCollider& c) {
                 c.radius = 1.5f;
                 c.center = {0, 0.5f, 0};
             });
         },
         {0, 0, 0},
         2},
        {"capsule up", capsule(1), {0, 0, 0}, 1.5f},
        {"capsule along x", capsule(0), {1, 0, 0}, 0.5f},
        {"capsule along z, on its cap", capsule(2), {0, 0, 1.2f}, std::sqrt(0.25f - 0.04f)},
        {"stretched box",
         [](SceneObject& o) {
             // Half the width becomes 0.5 * 4 = 2, so a ray at 1.9 hits only if the collider takes
             // the scale.
             o.transform().localScale = {4, 1, 1};
             o.AddComponent<BoxCollider>();
         },
         {1.9f, 0, 0},
         0.5f},
        {"scaled mesh",
         [](SceneObject& o) {
             // The doubled cube reaches 1 to each side; at 0.9 the ray would pass beside an
             // unscaled one.
             o.transform().localScale = {2, 2, 2};
             o.AddComponent<MeshCollider>(
                 [](MeshCollider& m) { m.mesh = std::make_shared<const Mesh>(Mesh::Cube()); });
         },
         {0.9f, 0, -0.9f},
         1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        SceneObject& o = engine->CreateObject(c.name);
        // The objects stand 20 apart at z = 50, away from the row on the x axis, so that a ray
        // meets only the shape under test.
        o.transform().localPosition = {20.0f * static_cast<float>(i), 0, 50};
        c.make(o);
        RaycastHit hit;
        const Vector3 from = o.transform().position() + c.offset + Vector3(0, 10, 0);
        ASSERT_TRUE(world().Raycast(Ray(from, {0, -1, 0}), 100, Layers::kDefaultRaycastMask, &hit));
        EXPECT_EQ(hit.collider->sceneObject().name, c.name);
        EXPECT_NEAR(hit.point.y, c.top, 2e-3f);
        EXPECT_NEAR(hit.distance, from.y - c.top, 2e-3f);
    }
}

TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNeverHit) {
    engine->Find("Trigger")->GetComponent<Collider>()->SetEnabled(false);
    // The mask takes every layer except that of the nearest box, which would otherwise hide the
    // other two.
    EXPECT_EQ(FirstHit(~0 & ~(1 << Layers::kIgnoreRaycast)), "Solid");
    engine->Find("Solid")->SetActive(false);
    EXPECT_EQ(FirstHit(Layers::kDefaultRaycastMask), "none");
}

TEST_F(RaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
    std::vector<std::string> names;
    for (const RaycastHit& h : world().RaycastAll(AlongX(), 100, ~0)) {
        names.push_back(h.collider->sceneObject().name);
        EXPECT_GT(h.distance, 0.0f);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ignored", "Trigger", "Solid"}));
    EXPECT_EQ(world().RaycastAll(AlongX(), 100, Layers::kDefaultRaycastMask, QueryTriggers::Ignore).size(),
              1u);
}

TEST_F(RaycastTest, AMovedTransformMovesItsColliderForTheNextCast) {
    SceneObject& solid = *engine->Find("Solid");
    solid.transform().localPosition = {6, 10, 0};
    EXPECT_EQ(FirstHit(engine->layers.GetMask({"Ground"})), "none");
    // A child follows its parent.
    SceneObject& parent = engine->CreateObject("Parent");
    // The parent is still at the origin, so the box stays at y = 10 until the parent's move by -10
    // brings it back onto the ray.
    solid.transform().SetParent(&parent.transform());
    parent.transform().localPosition = {0, -10, 0};
    EXPECT_EQ(FirstHit(engine->layers.GetMask({"Ground"})), "Solid");
    // A changed size is seen too.
    solid.GetComponent<BoxCollider>()->size = {5, 1, 1};
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(AlongX(), 100, engine->layers.GetMask({"Ground"}), &hit));
    // The box is now 5 wide around x = 6, so its near face is at 6 - 2.5 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// Casts that cannot hit a collider skip it: what changed on it is seen by the next cast that can, however it
// changed and however high above it the moved transform is.
TEST_F(RaycastTest, AChangeSkippedByAMaskedCastIsSeenByTheNextCastThatCanHit) {
    SceneObject& solid = *engine->Find("Solid");
    SceneObject& top = engine->CreateObject("Top");
    SceneObject& middle = engine->CreateObject("Middle", &top.transform());
    SceneObject& low = engine->CreateObject("Low", &middle.transform());
    solid.transform().SetParent(&low.transform());
    SceneObject& away = engine->CreateObject("Away");
    // The last change puts the box under this object with its local position (6, 0, 0) kept, which
    // lifts it to y = 10 and off the ray.
    away.transform().localPosition = Vector3{0, 10, 0};
    const int ground = engine->layers.GetMask({"Ground"});
    ASSERT_EQ(FirstHit(ground), "Solid");
    auto* box = solid.GetComponent<BoxCollider>();
    // The changes build on one another, so their order matters: a "back" undoes the change before
    // it, and the list of expected results has one entry per change in the same order.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"its own transform",
         [&] {
             solid.transform().localPosition = Vector3{6, 10, 0};
         }},
        {"back",
         [&] {
             solid.transform().localPosition = Vector3{6, 0, 0};
         }},
        {"a transform three levels up",
         [&] {
             top.transform().localPosition = Vector3{0, 10, 0};
         }},
        {"back", [&] { top.transform().localPosition = Vector3::Zero(); }},
        {"its center",
         [&] {
             box->center = Vector3{0, 10, 0};
         }},
        {"back", [&] { box->center = Vector3::Zero(); }},
        {"its size",
         [&] {
             box->size = Vector3{1, 0.01f, 1};
         }},
        {"back", [&] { box->size = Vector3::One(); }},
        {"a new parent", [&] { solid.transform().SetParent(&away.transform(), false); }},
    };
    const char* expected[] = {"none", "Solid", "none", "Solid", "none", "Solid", "none", "Solid", "none"};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i].second();
        // This cast cannot hit the box on layer 8. It must stay between the change and the cast
        // that looks for it, because that order is what is tested.
        EXPECT_EQ(FirstHit(1 << Layers::kIgnoreRaycast), "Ignored") << changes[i].first;
        RaycastHit hit;
        // At y = 0.2 the ray goes through the unit box, whose top is at 0.5, but over the box of
        // height 0.01, whose top is at 0.005.
        const bool hitSolid = world().Raycast(Ray({6, 0.2f, -5}, {0, 0, 1}), 100, ground, &hit);
        EXPECT_EQ(hitSolid ? "Solid" : "none", std::string(expected[i])) << changes[i].first;
    }
    // The trigger flag, with a cast that leaves triggers out.
    box->isTrigger = true;
    EXPECT_EQ(FirstHit(ground, QueryTriggers::Ignore), "none");
}

TEST_F(RaycastTest, ADynamicBodyIsHitWhereThePhysicsLeftIt) {
    SceneObject& ball = Ball("Ball", {1, 3, 0}, 0.25f);
    StepFixed(20);
    const Vector3 p = ball.transform().position();
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Ray({1, 10, 0}, {0, -1, 0}), 100, Layers::kDefaultRaycastMask, &hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Ball");
    // The ray comes straight down through the ball's centre, so it meets the top, one radius above
    // the position read after the steps.
    EXPECT_NEAR(hit.point.y, p.y + 0.25f, 2e-3f);
}

}  // namespace
}  // namespace rc

/*
 * Puts NaN, infinite and far too large values into colliders, bodies, rays and terrain, and checks
 * that the physics world refuses them with a logged error. A test typically steps a good scene
 * once so that the world takes it in, spoils one value, steps again and compares ray hits, bounds
 * or motion with what they were. Block colliders run through a table of bad values; bodies, rays
 * and terrain have tests of their own. Error counts are exact, so they depend on where the log was
 * last cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace rc {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// What 1e39 becomes as a float.
const float kOverflow = static_cast<float>(std::stod("1e39"));

// A value put into one setting of a collider on a 1 × 1 × 1 block at (0, 0, 5).
struct BadValue {
    // Becomes the end of the generated test's name, so gtest needs it to be unique and
    // alphanumeric.
    const char* name;
    // Runs on a finished block of any of the three shapes, so it must not assume which collider it
    // finds.
    std::function<void(SceneObject&)> spoil;
    const char* shown;  // how the error names the value
};

class BadValuesTest : public testing::PhysicsFixture, public ::testing::WithParamInterface<BadValue> {
protected:
    // Blocks of each shape that reach 0.5 from their centre toward -z, where rays come from.
    SceneObject& Block(const std::string& kind, bool kinematic) {
        SceneObject& o = engine->CreateObject("Block");
        o.transform().localPosition = {0, 0, 5};
        if (kinematic) o.AddComponent<Rigidbody>().isKinematic = true;
        if (kind == "box") o.AddComponent<BoxCollider>().size = {1, 1, 1};
        if (kind == "sphere") o.AddComponent<SphereCollider>().radius = 0.5f;
        if (kind == "capsule")
            o.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
                // The height lies across the ray, so the radius alone decides where the ray meets
                // the capsule, just as for the sphere.
                c.radius = 0.5f;
                c.height = 2;
            });
        return o;
    }
    // The distance a ray down the z axis travels to the block, or -1.
    float Hit() {
        RaycastHit hit;
        // The distance is read only after a hit; -1 can't be mistaken for one, since a ray never
        // travels a negative distance.
        return world().Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Layers::kDefaultRaycastMask, &hit)
                   ? hit.distance
                   : -1.0f;
    }
    int Errors() const { return log.Count(LogLevel::Error); }
};

// Each bad value is refused with one error naming the object and the value, the collider keeps its last good
// shape and place (the ray still finds it where it was), and a good value afterwards is taken at once.
TEST_P(BadValuesTest, IsRefusedOnceAndTheColliderKeepsItsLastGoodShapeAndPlace) {
    const BadValue& bad = GetParam();
    for (const char* kind : {"box", "sphere", "capsule"})
        for (const bool kinematic : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (kinematic ? " on a kinematic body" : " without a body"));
            // gtest calls SetUp once for the whole test, but the loops run six combinations in it.
            // Rebuilding the fixture by hand gives each one a new engine; the last SetUp is paired
            // with gtest's own TearDown.
            TearDown();
            SetUp();
            log.Clear();
            SceneObject& block = Block(kind, kinematic);
            StepFixed();
            // The block's centre is at z = 5 and its surface 0.5 nearer, so the ray travels 4.5.
            // This step also gives the collider the good state it must fall back on later.
            ASSERT_NEAR(Hit(), 4.5f, 1e-3f);
            Vector3 goodMin, goodMax;
            ASSERT_TRUE(block.GetComponent<Collider>()->GetBounds(goodMin, goodMax));

            bad.spoil(block);
            // Five steps with the bad value still in place must log one error in total, not one
            // per step.
            StepFixed(5);
            ASSERT_EQ(Errors(), 1) << (log.Lines().empty() ? "" : log.Lines().back().text);
            const std::string& line = log.Lines().back().text;
            EXPECT_NE(line.find("on \"Block\""), std::string::npos) << line;
            EXPECT_NE(line.find(bad.shown), std::string::npos) << line;
            EXPECT_NE(line.find("keeps its last good"), std::string::npos) << line;
            EXPECT_NEAR(Hit(), 4.5f, 1e-3f);
            Vector3 min, max;
            ASSERT_TRUE(block.GetComponent<Collider>()->GetBounds(min, max));
            // Compared exactly, not within a tolerance: the refused value must leave the bounds
            // untouched.
            EXPECT_EQ(min, goodMin);
            EXPECT_EQ(max, goodMax);

            // Put right, and moved 1 away: it follows.
            TearDown();
            SetUp();
            log.Clear();
            SceneObject& again = Block(kind, kinematic);
            // Here the value is bad before the first step, so there is no last good shape to keep.
            // The collider must stay out of the world, and the ray finds nothing.
            bad.spoil(again);
            StepFixed();
            ASSERT_EQ(Errors(), 1);
            EXPECT_NE(log.Lines().back().text.find("stays out of the physics world"), std::string::npos);
            EXPECT_EQ(Hit(), -1.0f);
            engine->DestroyImmediate(again);
            // A new block takes the place of the destroyed one. With its centre at z = 6 the ray
            // travels 6 - 0.5 = 5.5, which also shows that nothing of the refused block is left in
            // the way.
            Block(kind, kinematic).transform().localPosition = {0, 0, 6};
            StepFixed();
            EXPECT_NEAR(Hit(), 5.5f, 1e-3f);
        }
}

// Spoils one dimension of whichever collider the object has: the box's x, the sphere's radius or
// the capsule's height. The box's other two sides stay at 1, so the error is due to a single
// number.
void SetSize(SceneObject& o, float v) {
    if (auto* b = o.GetComponent<BoxCollider>(); b) b->size = {v, 1, 1};
    if (auto* s = o.GetComponent<SphereCollider>(); s) s->radius = v;
    if (auto* c = o.GetComponent<CapsuleCollider>(); c) c->height = v;
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValuesTest,
    ::testing::Values(BadValue{"SizeNaN", [](SceneObject& o) { SetSize(o, kNaN); }, "nan"},
                      BadValue{"SizeInfinite", [](SceneObject& o) { SetSize(o, kInf); }, "inf"},
                      BadValue{"SizeMinusInfinite", [](SceneObject& o) { SetSize(o, -kInf); }, "-inf"},
                      BadValue{"SizeOverflowingAFloat", [](SceneObject& o) { SetSize(o, kOverflow); }, "inf"},
                      BadValue{"SizeBeyondReach", [](SceneObject& o) { SetSize(o, 1e12f); }, "1e+12"},
                      BadValue{"CenterNaN",
                               [](SceneObject& o) {
                                   o.GetComponent<Collider>()->center = {kNaN, 0, 0};
                               },
                               "center (nan, 0, 0)"},
                      BadValue{"CenterOverflowingAFloat",
                               [](SceneObject& o) {
                                   o.GetComponent<Collider>()->center = {kOverflow, 0, 0};
                               },
                               "center (inf, 0, 0)"},
                      BadValue{"CenterBeyondReach",
                               [](SceneObject& o) {
                                   // Finite too, but 2,000 km from the object, so it is refused
                                   // for its distance.
                                   o.GetComponent<Collider>()->center = {0, 2e6f, 0};
                               },
                               "center (0, 2e+06, 0)"},
                      BadValue{"ScaleNaN",
                               [](SceneObject& o) {
                                   o.transform().localScale = {1, kNaN, 1};
                               },
                               "scale (1, nan, 1)"},
                      BadValue{"ScaleBeyondReach",
                               [](SceneObject& o) {
                                   o.transform().localScale = {1e12f, 1e12f, 1e12f};
                               },
                               "scale (1e+12, 1e+12, 1e+12)"},
                      BadValue{"PositionNaN",
                               [](SceneObject& o) {
                                   o.transform().localPosition = {kNaN, 0, 5};
                               },
                               "at (nan, 0, 5)"},
                      BadValue{"PositionInfinite",
                               [](SceneObject& o) {
                                   o.transform().localPosition = {0, -kInf, 5};
                               },
                               "at (0, -inf, 5)"},
                      BadValue{"PositionBeyondReach",
                               [](SceneObject& o) {
                                   o.transform().localPosition = {0, 0, 1e12f};
                               },
                               "at (0, 0, 1e+12)"},
                      BadValue{"RotationNaN",
                               [](SceneObject& o) {
                                   // Matches just the start of the printed rotation, so the test
                                   // doesn't depend on how the remaining components are written.
                                   o.transform().localRotation = Quaternion{kNaN, 0, 0, 1};
                               },
                               "rotation (nan"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadMotionTest : public testing::PhysicsFixture {};

// Velocities, forces and moves that are not finite are refused and change nothing; a finite force that
// flings a body out of reach leaves it where it was, at rest.
TEST_F(BadMotionTest, BadVelocitiesForcesAndMovesChangeNothingAndAFlungBodyStaysInReach) {
    // Without gravity, the velocity set below can change only through the calls under test.
    world().SetGravity({0, 0, 0});
    SceneObject& ball = Ball("Ball", {0, 0, 0}, 0.5f, false, false);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    StepFixed();
    // The state that each refused call must preserve. It is not zero, so a refusal that wrongly
    // stopped the body would show as well.
    body.SetVelocity({1, 0, 0});
    // The cases share one body and run in order, so a bad value that slipped through would also
    // upset the cases after it.
    const struct {
        const char* shown;
        std::function<void()> act;
    } cases[] = {
        {"velocity (nan, 0, 0) is not finite",
         [&] {
             body.SetVelocity({kNaN, 0, 0});
         }},
        {"velocity (0, 2e+06, 0) is faster than 1e+06 m/s",
         [&] {
             body.SetVelocity({0, 2e6f, 0});
         }},
        {"angular velocity (0, inf, 0) is not finite",
         [&] {
             body.SetAngularVelocity({0, kInf, 0});
         }},
        {"force (inf, 0, 0) is not finite",
         [&] {
             body.AddForce({kOverflow, 0, 0});
         }},
        {"torque (0, 0, nan) is not finite",
         [&] {
             body.AddTorque({0, 0, kNaN});
         }},
        {"MovePosition to (0, -inf, 0) is not finite",
         [&] {
             body.MovePosition({0, -kInf, 0});
         }},
        {"gravity (nan, 0, 0) is not finite",
         [&] {
             world().SetGravity({kNaN, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        log.Clear();
        c.act();
        // Forces and moves may take effect only in a step, so the state is checked after one, not
        // straight after the call.
        StepFixed();
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Lines().back().text.find(c.shown), std::string::npos) << log.Lines().back().text;
        EXPECT_NEAR(body.velocity().x, 1, 1e-4f);
        EXPECT_EQ(body.angularVelocity(), Vector3::Zero());
        EXPECT_EQ(world().gravity(), Vector3::Zero());
    }
    // 1e30 N on 1 kg: a step would carry it 1e26 m.
    log.Clear();
    // The ball has been drifting along x during the cases, so its place is read here instead of
    // being taken as the origin.
    const Vector3 before = ball.transform().position();
    body.AddForce({1e30f, 0, 0});
    StepFixed();
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "Rigidbody on \"Ball\" (at (")) << log.Lines().back().text;
    EXPECT_TRUE(log.Mentions(LogLevel::Error,
                             "reaches beyond 1e+06 m from the origin; it keeps its last good place"));
    EXPECT_EQ(ball.transform().position(), before);
    EXPECT_EQ(body.velocity(), Vector3::Zero());
    body.SetVelocity({0, 1, 0});
    // 50 steps of 0.02 s at 1 m/s make 1 m. The body must still move normally after the refusal,
    // not stay frozen at its last good place.
    StepFixed(50);
    EXPECT_NEAR(ball.transform().position().y, before.y + 1, 1e-3f);
}

TEST_F(BadMotionTest, RaysThatAreNotFiniteHitNothing) {
    Box("Wall", {0, 0, 5}, {4, 4, 1});
    StepFixed();
    // NaN and infinity appear in the origin and in the direction, and some rays run along z while
    // others point down at the wall from above.
    for (const Ray& ray :
         {Ray({kNaN, 0, 0}, {0, 0, 1}), Ray({0, 0, 0}, {0, kInf, 1}), Ray({0, 0, -kInf}, {0, 0, 1}),
          Ray({0, kNaN, 5}, {0, -1, 0}), Ray({kInf, 10, 5}, {0, -1, 0})}) {
        log.Clear();
        EXPECT_FALSE(world().Raycast(ray));
        EXPECT_TRUE(world().RaycastAll(ray).empty());
        // One error from Raycast and one from RaycastAll, as the log is cleared for each ray.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_TRUE(log.Mentions(LogLevel::Error, "is not finite; it hits nothing"));
    }
    log.Clear();
    EXPECT_FALSE(world().Raycast(Ray({0, 0, 0}, {0, 0, 1}), kNaN));
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "for nan m is not finite"));
    log.Clear();
    EXPECT_FALSE(world().Raycast(Ray({0, 10, 5}, {0, -1, 0}), kNaN));
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "for nan m is not finite"));
    // The same ray as in the first NaN distance check, now with the default distance. It hits the
    // wall, so the miss above came from the distance and not from the scene.
    EXPECT_TRUE(world().Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

// A terrain whose size or place is refused leaves the world (its old field would read a map laid out anew)
// and comes back when put right.
TEST_F(BadMotionTest, ATerrainOutOfReachLeavesTheWorldUntilPutRight) {
    SceneObject& ground = engine->CreateObject("Ground");
    // The test keeps its own pointer to the data and resizes it in place below, so the collider
    // has to notice a change made behind an unchanged pointer.
    auto data = std::make_shared<TerrainData>(33, Vector3{100, 10, 100});
    ground.AddComponent<Terrain>().terrainData = data;
    ground.AddComponent<TerrainCollider>();
    // Starts at y = 20, above the terrain's height of 10. The point (50, 50) would lie over the
    // enlarged ground too, so a miss after the resize means that the collider has left the world.
    const Ray down({50, 20, 50}, {0, -1, 0});
    StepFixed();
    ASSERT_TRUE(world().Raycast(down));
    data->SetSize({1e12f, 10, 1e12f});
    StepFixed();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Mentions(LogLevel::Error, "TerrainCollider on \"Ground\" (terrain size (1e+12, 10, 1e+12)"));
    EXPECT_TRUE(
        log.Mentions(LogLevel::Error, "it stays out of the physics world until it is given good values"));
    EXPECT_FALSE(world().Raycast(down));
    data->SetSize({100, 10, 100});
    StepFixed();
    EXPECT_TRUE(world().Raycast(down));
    ground.transform().localPosition = {kNaN, 0, 0};
    StepFixed();
    // The log is not cleared in this test: the first error came from the size, the second from the
    // NaN position. The good step between them added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(world().Raycast(down));
}

}  // namespace
}  // namespace rc

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "station/FirstPersonWalker.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class FirstPersonWalkerTest : public EngineFixture {
protected:
    void Frames(int n) { Step(n, 0.02); }

    void Box(Vector3 center, Vector3 size) {
        SceneObject& o = engine->CreateObject("Box");
        o.transform().localPosition = center;
        o.AddComponent<BoxCollider>().size = size;
    }

    // The capsule's centre lies at 0.9, half its height of 1.8, so the player's origin is at its
    // feet and the tests read floor height straight from position().y.
    FirstPersonWalker& Walker(Vector3 at) {
        SceneObject& p = engine->CreateObject("Player");
        p.tag = "Player";
        p.layer = Layers::kIgnoreRaycast;
        p.transform().localPosition = at;
        p.AddComponent<Rigidbody>().isKinematic = true;
        CapsuleCollider& c = p.AddComponent<CapsuleCollider>();
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        c.radius = 0.3f;
        SceneObject& head = engine->CreateObject("Head", &p.transform());
        head.transform().localPosition = {0, 1.6f, 0};
        FirstPersonWalker& w = p.AddComponent<FirstPersonWalker>();
        w.head = head.transform();
        return w;
    }
};

TEST_F(FirstPersonWalkerTest, WalksOnFloorsStopsShortOfWallsAndStepsUpLedges) {
    Box({0, -0.5f, 0}, {20, 1, 20});   // floor, top at 0
    Box({0, 1, 5}, {20, 2, 0.2f});     // wall across +z at 4.9
    Box({3, 0.15f, 0}, {2, 0.3f, 2});  // a ledge 0.3 high east of the start
    FirstPersonWalker& walker = Walker({0, 0, 0});
    Frames(1);
    engine->input.PressKey("W");
    Frames(150);  // 3 s at 3 units per second: the wall comes first
    const Vector3 at = walker.transform().position();
    EXPECT_NEAR(at.z, 4.9f - walker.radius, 0.02f);
    EXPECT_NEAR(at.y, 0, 1e-4);
    EXPECT_TRUE(walker.grounded());
    engine->input.ReleaseKey("W");
    // Turn right 90 degrees with the mouse, then walk onto the ledge along the wall.
    engine->input.SetAxis("Mouse X", 90 / walker.lookSensitivity);
    Frames(1);
    // Back to zero after one frame, or the turn would go on during the walk.
    engine->input.SetAxis("Mouse X", 0);
    EXPECT_NEAR(walker.yaw(), 90, 1e-3);
    walker.transform().SetPosition({0, 0, 0});
    engine->input.PressKey("W");
    // 50 frames are 1 s, so 3 units: from x = 0 to the middle of the ledge, which spans x = 2 to
    // 4.
    Frames(50);
    EXPECT_NEAR(walker.transform().position().x, 3, 0.1f);
    EXPECT_NEAR(walker.transform().position().y, 0.3f, 1e-4);
}

// Walking at a block across the way: what a step can climb is walked onto, anything taller stops the body
// `radius` short of it, whether it is fixed or a kinematic body (a prop that is still asleep).
TEST_F(FirstPersonWalkerTest, ClimbsBlocksUpToAStepAndIsStoppedByTallerOnes) {
    const struct {
        float height;
        bool kinematic;
        bool climbs;
    } cases[] = {{0.3f, false, true},  {0.45f, false, true}, {0.5f, false, false},
                 {0.6f, false, false}, {0.6f, true, false},  {1.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "block " << c.height << (c.kinematic ? " on a kinematic body" : ""));
        TearDown();
        SetUp();
        Box({0, -0.5f, 0}, {20, 1, 20});
        SceneObject& block = engine->CreateObject("Block");
        block.transform().localPosition = {0, c.height / 2, 3};
        block.AddComponent<BoxCollider>().size = {0.6f, c.height, 0.6f};
        if (c.kinematic) block.AddComponent<Rigidbody>().isKinematic = true;
        FirstPersonWalker& walker = Walker({0, 0, 0});
        Frames(1);
        engine->input.PressKey("W");
        Frames(75);  // 1.5 s: far enough to be past the block
        const Vector3 at = walker.transform().position();
        if (c.climbs) {
            EXPECT_GT(at.z, 3.3f);
        } else {
            EXPECT_NEAR(at.z, 2.7f - walker.radius, 0.02f);
            EXPECT_NEAR(at.y, 0, 1e-4);
        }
    }
}

TEST_F(FirstPersonWalkerTest, FallsWhereThereIsNoFloor) {
    Box({0, -0.5f, 0}, {2, 1, 2});
    FirstPersonWalker& walker = Walker({0, 0, 0});
    Frames(1);
    engine->input.PressKey("S");
    Frames(50);
    // The floor ends at z = −1, so beyond −1.3 the capsule of radius 0.3 has cleared the edge.
    EXPECT_LT(walker.transform().position().z, -1.3f);
    EXPECT_LT(walker.transform().position().y, -0.5f);
    EXPECT_FALSE(walker.grounded());
}

}  // namespace
}  // namespace rc::testing

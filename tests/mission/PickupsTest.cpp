/*
 * Steps pickups, spawn points, hovering objects and bonus texts through frames and compares the
 * results with values worked out from the frame length. A plain Step advances a sixtieth of a
 * second, so Step(60) is one second. Pickups also need a game whose run has started, running time,
 * and a camera to face. The other fixtures create no game, so their time runs from the first
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mission/DropDown.h"
#include "mission/FakeFly.h"
#include "mission/PickUpItem.h"
#include "mission/PickUpItemsSpawn.h"
#include "mission/RLGame.h"
#include "mission/ScoreTextScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class PickupsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject& game = engine->CreateObject("Game");
        rl = &game.AddComponent<RLGame>();
        SceneObject& cam = engine->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        // The billboard tests repeat these coordinates in their expected directions, so change
        // them together.
        cam.transform().localPosition = {0, 5, -10};
    }

    // The sprite sits on a child, so a billboard can turn the look while the pickup's own
    // transform stays as it was. The fields are set in the callback passed to AddComponent.
    PickUpItem& Pickup(Vector3 at, bool billboard, bool moved, bool rotate, float speed) {
        SceneObject& o = engine->CreateObject("Pickup");
        o.transform().localPosition = at;
        SceneObject& look = engine->CreateObject("Look", &o.transform());
        SpriteRenderer& sprite = look.AddComponent<SpriteRenderer>();
        return o.AddComponent<PickUpItem>([&](PickUpItem& p) {
            p.variants = {"fuel-a", "fuel-b", "fuel-c"};
            p.renderer = &sprite;
            p.isBillBoard = billboard;
            p.isMoved = moved;
            p.isRotate = rotate;
            p.speed = speed;
        });
    }

    // What the mission does when a run starts: the flag, and time running.
    void StartRun() {
        rl->isStart = true;
        engine->time.timeScale = 1;
    }

    RLGame* rl = nullptr;
};

TEST_F(PickupsTest, NothingMovesOrTurnsBeforeTheMissionStarts) {
    PickUpItem& bob = Pickup({0, 1, 0}, false, true, true, 1);
    PickUpItem& board = Pickup({3, 1, 0}, true, false, false, 0);
    const Quaternion boardTurn = board.renderer.Get()->transform().rotation();
    engine->time.timeScale = 1;  // time runs, but no run has started
    // Two seconds cover several quarter-second billboard turns, so an unchanged rotation really
    // means that the turning waits for the run.
    Step(120);
    EXPECT_EQ(bob.transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(bob.transform().rotation(), Quaternion::Identity());
    EXPECT_EQ(board.renderer.Get()->transform().rotation(), boardTurn);
    // The look is chosen before the first frame all the same.
    const std::string& shown = bob.renderer.Get()->sprite;
    EXPECT_TRUE(shown == "fuel-a" || shown == "fuel-b" || shown == "fuel-c") << shown;
}

TEST_F(PickupsTest, ABillboardOnlyFacesTheCameraEveryQuarterSecond) {
    PickUpItem& p = Pickup({0, 1, 0}, true, true, true, 2);  // bobbing and spinning are ignored
    StartRun();
    Transform& look = p.renderer.Get()->transform();
    const Quaternion before = look.rotation();
    Step(14);  // 14/60 s < 0.25 s: not yet
    EXPECT_EQ(look.rotation(), before);
    // The fifteenth frame reaches 15/60 = 0.25 s, and the look turns.
    Step(1);
    const Vector3 toCamera = (Vector3(0, 5, -10) - look.position()).Normalized();
    // Two unit vectors have a dot product of 1 exactly when they point the same way.
    EXPECT_NEAR(Vector3::Dot(look.forward(), toCamera), 1.0f, 1e-4f);
    EXPECT_EQ(p.transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(p.transform().rotation(), Quaternion::Identity());
}

// A pickup drawn as models: the chosen variant's model shows, the others are switched off, and as a
// billboard the shown one turns toward the camera about the vertical only, staying upright.
TEST_F(PickupsTest, AModelPickupShowsOneModelAndTurnsItUprightTowardTheCamera) {
    SceneObject& o = engine->CreateObject("Pickup");
    o.transform().localPosition = {3, 1, 0};
    std::vector<Ref<SceneObject>> models;
    for (const char* name : {"A", "B", "C"}) models.emplace_back(&engine->CreateObject(name, &o.transform()));
    o.AddComponent<PickUpItem>([&](PickUpItem& p) {
        p.variants = {"a", "b", "c"};
        p.models = models;
        p.isBillBoard = true;
    });
    // Run before the start, as the model is chosen without waiting for the run.
    Step();
    SceneObject* shown = nullptr;
    int showing = 0;
    for (const Ref<SceneObject>& m : models)
        if (m.Get()->activeSelf()) {
            shown = m.Get();
            ++showing;
        }
    // Asserted rather than expected, because shown is dereferenced below and would be null if no
    // model were active.
    ASSERT_EQ(showing, 1);
    StartRun();
    Step(15);
    const Vector3 forward = shown->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(shown->transform().up(), Vector3::Up()), 1, 1e-5f);
    // Both heights are set to 0 to leave the horizontal direction, here (-3, 0, -10) scaled to
    // length 1. With the real heights the expected direction would tilt upward.
    const Vector3 toCamera = (Vector3(0, 0, -10) - Vector3(3, 0, 0)).Normalized();
    EXPECT_NEAR(Vector3::Dot(forward, toCamera), 1, 1e-4f);
}

TEST_F(PickupsTest, ABobbingPickupSwingsBetweenTheTwoHeightsAndSpins) {
    PickUpItem& p = Pickup({0, 1, 0}, false, true, true, 1);
    StartRun();
    // Both start beyond the opposite end of the range, so the first recorded sample replaces them.
    float low = 10, high = -10;
    bool rose = false;
    // 600 frames are 10 s. For the spin that makes 1000 degrees, or two full turns and 280
    // degrees, so the expected absolute cosine is about 0.174.
    for (int i = 0; i < 600; ++i) {
        Step();
        const float y = p.transform().position().y;
        if (y >= PickUpItem::kHighHeight) rose = true;
        // Samples count only once the upper height has been reached, so the first climb from the
        // starting position doesn't affect the lowest value.
        if (rose) {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // At speed 1 this is the distance moved in one frame, and so the furthest a pickup may pass a
    // height before it turns back.
    const float stepLength = 1.0f / 60;
    EXPECT_TRUE(rose);
    EXPECT_GE(low, PickUpItem::kLowHeight - stepLength - 1e-4f);
    EXPECT_LE(high, PickUpItem::kHighHeight + stepLength + 1e-4f);
    EXPECT_LT(low, PickUpItem::kLowHeight + 1e-4f);  // it came back down after rising
    // 10 s at 100 degrees a second about its own up axis.
    EXPECT_NEAR(std::abs(Vector3::Dot(p.transform().forward(), Vector3::Forward())),
                std::abs(std::cos(1000.0f * 3.14159265f / 180)), 1e-3f);
}

// At 1.5 the pickup has reached neither height. Even with isMoved set and a speed of 1, two
// seconds leave its y exactly unchanged.
TEST_F(PickupsTest, APickupStartingBetweenTheHeightsNeverBobs) {
    PickUpItem& p = Pickup({0, 1.5f, 0}, false, true, false, 1);
    StartRun();
    Step(120);
    EXPECT_EQ(p.transform().position().y, 1.5f);
}

class SpawnPointTest : public testing::EngineFixture {
protected:
    PickUpItemsSpawn& Spawn(bool manual) {
        SceneObject& item = engine->CreateObject("Item");
        // Hidden from the start, so if the item is seen active, the spawn point has shown it.
        item.SetActive(false);
        return engine->CreateObject("Spawn").AddComponent<PickUpItemsSpawn>([&](PickUpItemsSpawn& s) {
            s.itemModel = &item;
            s.manualSpawner = manual;
        });
    }
};

TEST_F(SpawnPointTest, ASelfTimedPointShowsAtOnceAndAgainThirtySecondsAfterAHide) {
    PickUpItemsSpawn& s = Spawn(false);
    Step();
    EXPECT_TRUE(s.isSpawn);
    EXPECT_TRUE(s.itemModel.Get()->activeSelf());
    s.UnSpawnItem();
    EXPECT_FALSE(s.itemModel.Get()->activeSelf());
    // 1798 frames are just under 30 s, and the four below make 1802, just over. The two spare
    // frames on each side absorb rounding in the summed time.
    Step(30 * 60 - 2);
    EXPECT_FALSE(s.isSpawn);
    Step(4);
    EXPECT_TRUE(s.isSpawn);
    EXPECT_TRUE(s.itemModel.Get()->activeSelf());
}

TEST_F(SpawnPointTest, AManualPointWaitsForSpawnItemAndTheTimerStopsAtTimeScaleZero) {
    PickUpItemsSpawn& manual = Spawn(true);
    PickUpItemsSpawn& timed = Spawn(false);
    Step();
    // Hidden before time is frozen, so the timer is set to its full 30 s. The 40 s of frames that
    // follow would be enough to respawn the item if the timer ignored the time scale.
    timed.UnSpawnItem();
    engine->time.timeScale = 0;
    Step(40 * 60);
    EXPECT_FALSE(manual.isSpawn);
    EXPECT_FALSE(timed.isSpawn);
    EXPECT_FLOAT_EQ(timed.respawnTimeLeft(), 30);
    manual.SpawnItem();
    EXPECT_TRUE(manual.isSpawn);
    EXPECT_TRUE(manual.itemModel.Get()->activeSelf());
}

class FakeFlyTest : public testing::EngineFixture {};

TEST_F(FakeFlyTest, MovesPastItsBoundByAtMostOneStepThenHoldsAndRisesAgain) {
    SceneObject& o = engine->CreateObject("Hover");
    o.transform().localPosition = {2, 5, 0};
    FakeFly& f = o.AddComponent<FakeFly>([](FakeFly& ff) {
        ff.minY = 1;
        ff.maxY = 6;
        ff.speed = 3;
    });
    Step();
    // No ground was assigned above, so the component falls back to its own object.
    EXPECT_EQ(f.fakeGround.Get(), &o);
    EXPECT_EQ(o.transform().position().y, 5);  // direction 0 holds still even when flying is on
    f.MoveDown();
    // At speed 3 a frame moves 0.05, so going from 5 to 1 takes about 80 frames; the rest show
    // that it holds there.
    Step(200);
    const float y = o.transform().position().y;
    EXPECT_LT(y, 1.0f);
    // The bound is checked between whole steps, so the lowest allowed stop is 1 - 0.05 = 0.95.
    EXPECT_GT(y, 1.0f - 3.0f / 60 - 1e-4f);
    EXPECT_TRUE(f.isFly);
    EXPECT_EQ(o.transform().position().x, 2);
    f.MoveUp();
    // Ten frames climb 0.5, enough to get back above the bound from 0.95.
    Step(10);
    EXPECT_GT(o.transform().position().y, 1.0f);
}

// Both boxes are the same apart from their tag, and 20 apart so that neither hover touches the
// other's. Only the tagged one may switch flying on and set the direction to -1, which is down.
TEST_F(FakeFlyTest, AnObstacleSendsTheHoverDown) {
    SceneObject& ground = engine->CreateObject("Rock");
    ground.tag = "Obstacle";
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {10, 1, 10}; });
    SceneObject& wall = engine->CreateObject("Wall");
    wall.transform().localPosition = {20, -0.5f, 0};
    wall.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {10, 1, 10}; });

    auto drop = [&](Vector3 at) -> FakeFly& {
        SceneObject& hover = engine->CreateObject("Hover");
        hover.transform().localPosition = at;
        hover.AddComponent<BoxCollider>();
        hover.AddComponent<Rigidbody>();
        FakeFly& ff = hover.AddComponent<FakeFly>();
        hover.AddComponent<DropDown>([&](DropDown& d) { d.ff = &ff; });
        return ff;
    };
    FakeFly& onRock = drop({0, 1, 0});
    FakeFly& onWall = drop({20, 1, 0});
    // 1.2 s of physics, time for both bodies to fall onto their boxes.
    Step(60, 0.02);
    EXPECT_TRUE(onRock.isFly);
    EXPECT_EQ(onRock.direction, -1);
    EXPECT_FALSE(onWall.isFly);
}

class ScoreTextTest : public testing::EngineFixture {};

TEST_F(ScoreTextTest, DriftsUpwardFadesOverItsTimeAndRemovesItself) {
    SceneObject& o = engine->CreateObject("Bonus");
    TextLabel& label = o.AddComponent<TextLabel>();
    o.AddComponent<ScoreTextScript>([](ScoreTextScript& s) { s.fadeTime = 0.5f; });
    Step();
    const Vector3 first = o.transform().position();
    // The drift is drawn at random, so one frame is checked against its range: 0.1 to 0.4 a second
    // upward and at most 0.5 sideways.
    EXPECT_GT(first.y, 0.1f / 60 - 1e-6f);
    EXPECT_LE(first.y, 0.4f / 60 + 1e-6f);
    EXPECT_LE(std::abs(first.x), 0.5f / 60 + 1e-6f);
    Step(14);
    // Fifteen frames have run but the fade counts fourteen, as the first frame doesn't fade: 1 -
    // 0.2333 / 0.5 is about 0.533.
    EXPECT_NEAR(label.alpha(), 1 - (14.0f / 60) / 0.5f, 1e-3f);
    // The drawn speed is kept, so fifteen frames cover fifteen times the first one's distance.
    EXPECT_NEAR(o.transform().position().y, first.y * 15, 1e-5f);
    // Taken while the object exists; it tests false once the object has been destroyed.
    const Ref<SceneObject> ref = &o;
    // Makes 35 frames in all, past the 30 that a fade of 0.5 s takes.
    Step(20);
    EXPECT_FALSE(ref);
}

TEST_F(ScoreTextTest, KeepsDriftingButStopsFadingAtTimeScaleZero) {
    SceneObject& o = engine->CreateObject("Bonus");
    TextLabel& label = o.AddComponent<TextLabel>();
    o.AddComponent<ScoreTextScript>();
    Step(6);
    engine->time.timeScale = 0;
    const float alpha = label.alpha();
    const float y = o.transform().position().y;
    Step(600);
    EXPECT_FLOAT_EQ(label.alpha(), alpha);
    // The drift ignores the time scale: 606 frames in all cover 101 times the distance of the
    // first 6.
    EXPECT_NEAR(o.transform().position().y, y * 606 / 6, 1e-4f);
}

}  // namespace
}  // namespace rc

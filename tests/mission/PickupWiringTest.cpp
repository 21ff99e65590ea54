/*
 * Checks that driving into a fuel can raises the run's fuel and hides the can, and that a rise in
 * the points creates a floating text. The fixture marks the run as started by hand instead of
 * opening a mission. The tests then move a body through the can's trigger, or change the points
 * directly, and step frames so the components can react.
 */
#include <gtest/gtest.h>

#include "mission/FuelPickup.h"
#include "mission/LaunchBonusText.h"
#include "mission/RLGame.h"
#include "mission/ScoreTextScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// How the mission scenes wire the pickups to the run: taking a fuel can, and the floating launch bonus.
class PickupWiringTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game = &engine->CreateObject("Mission").AddComponent<RLGame>();
        game->isStart = true;
        game->fuel = 0.2f;
        // Even the largest refuel gives 0.2 + 0.25 + 0.1 = 0.55, so the cap at 1 can't hide a
        // wrong amount.
        game->jerrycan = 0.25f;
    }

    // The point and the can refer to each other, so the point's component is created first and the
    // can's pickup is linked back to it last.
    PickUpItemsSpawn& Can() {
        SceneObject& point = engine->CreateObject("FuelSpawn");
        SceneObject& can = engine->CreateObject("FuelCan", &point.transform());
        can.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.isTrigger = true;
            b.size = {4, 4, 4};
        });
        PickUpItemsSpawn& spawn =
            point.AddComponent<PickUpItemsSpawn>([&](PickUpItemsSpawn& s) { s.itemModel = &can; });
        can.AddComponent<FuelPickup>().spawn = &spawn;
        return spawn;
    }

    SceneObject& Driver(const char* tag) {
        SceneObject& o = engine->CreateObject("Driver");
        o.tag = tag;
        // The can's trigger reaches 2 from the origin, so a driver waiting at x = 20 is well
        // outside it.
        o.transform().localPosition = {20, 0, 0};
        o.AddComponent<BoxCollider>();
        // Kinematic, so gravity doesn't pull it away and only the test moves it.
        o.AddComponent<Rigidbody>([](Rigidbody& r) { r.SetKinematic(true); });
        return o;
    }

    // Three physics-sized steps inside let the overlap register, and three outside end it, so the
    // next drive enters afresh. The time scale is set because creating RLGame leaves it at 0.
    void DriveThrough(SceneObject& driver) {
        engine->time.timeScale = 1;
        driver.transform().localPosition = {0, 0, 0};
        Step(3, 0.02);
        driver.transform().localPosition = {20, 0, 0};
        Step(3, 0.02);
    }

    RLGame* game = nullptr;
};

TEST_F(PickupWiringTest, TheTruckTakesAShownCanOnceAndOthersPassThrough) {
    PickUpItemsSpawn& spawn = Can();
    SceneObject& prop = Driver("Untagged");
    SceneObject& truck = Driver("Player");
    Step();
    ASSERT_TRUE(spawn.isSpawn);

    DriveThrough(prop);
    EXPECT_FLOAT_EQ(game->fuel, 0.2f);
    EXPECT_TRUE(spawn.isSpawn);

    DriveThrough(truck);
    // The draw varies by 0.1 around the jerrycan's 0.25, giving 0.35 to 0.55; the 1e-6 allows for
    // rounding.
    EXPECT_GE(game->fuel, 0.2f + 0.25f - 0.1f - 1e-6f);
    EXPECT_LE(game->fuel, 0.2f + 0.25f + 0.1f + 1e-6f);
    EXPECT_FALSE(spawn.isSpawn);
    EXPECT_FALSE(spawn.itemModel.Get()->activeSelf());

    const float after = game->fuel;
    // A whole drive lasts 0.12 s, far short of the thirty-second respawn.
    DriveThrough(truck);  // the can is hidden until it respawns
    EXPECT_FLOAT_EQ(game->fuel, after);
}

TEST_F(PickupWiringTest, EachRiseOfThePointsFloatsItsBonusAndANewRunDoesNot) {
    SceneObject& text = engine->CreateTemplate("BonusText");
    text.AddComponent<TextLabel>();
    text.AddComponent<ScoreTextScript>();
    SceneObject& spot = engine->CreateObject("BonusTexts");
    spot.AddComponent<LaunchBonusText>().textTemplate = &text;
    engine->time.timeScale = 1;
    Step();
    EXPECT_EQ(spot.transform().childCount(), 0);

    game->countPickUpItems += 734;
    Step();
    ASSERT_EQ(spot.transform().childCount(), 1);
    EXPECT_EQ(spot.transform().GetChild(0)->GetComponent<TextLabel>()->text, "+734");

    game->countPickUpItems = 0;  // the next run starts from nothing
    // The fall to 0 needs a frame of its own. Otherwise the points would go from 734 to 500, which
    // is no rise, and no text would appear.
    Step();
    game->countPickUpItems = 500;
    Step();
    // The first text is only a few frames old and still there, so the new one is child 1.
    ASSERT_EQ(spot.transform().childCount(), 2);
    EXPECT_EQ(spot.transform().GetChild(1)->GetComponent<TextLabel>()->text, "+500");
    Step(120);  // each text fades within its second and removes itself
    EXPECT_EQ(spot.transform().childCount(), 0);
}

}  // namespace
}  // namespace rc

/*
 * Checks the station's trigger volumes and small scene helpers by placing colliders in and out of
 * their range and stepping the engine at 0.02 s. A trigger answers during a step, so results are
 * read one or two steps after a move. Props go through two stages, woken by a collider coming near
 * and doomed by a hit, and destroy themselves when a countdown ends. Objects expected to disappear
 * are watched through a Ref, because a plain reference to them would dangle.
 */
#include <gtest/gtest.h>

#include "mission/RLGame.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ReflectionProbe.h"
#include "platform/vehicle/VehicleController.h"
#include "station/ActivateOnCollision.h"
#include "station/BakeAllProbes.h"
#include "station/PlayerRespawner.h"
#include "station/RemoveDemoMessage.h"
#include "station/Respawner.h"
#include "station/RotateGameObject.h"
#include "station/StationRig.h"
#include "station/SubwayTrigger.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class WorldTriggersTest : public EngineFixture {
protected:
    void Frames(int n) { Step(n, 0.02); }

    SceneObject& TriggerVolume(const std::string& name, Vector3 at, Vector3 size) {
        // The member hides the free function of the same name, so the call has to name the
        // namespace, here rc::testing.
        return testing::TriggerVolume(*engine, name, at, size);
    }

    // A loose crate standing on a floor: kinematic until woken.
    ActivateOnCollision& Prop(Vector3 at, SceneObject* holder = nullptr) {
        SceneObject& floor = engine->CreateObject("Floor");
        floor.transform().localPosition = {at.x, at.y - 1, at.z};
        floor.AddComponent<BoxCollider>().size = {20, 1, 20};
        SceneObject& prop = engine->CreateObject("Crate", holder ? &holder->transform() : nullptr);
        prop.transform().SetPosition(at);
        prop.AddComponent<Rigidbody>().isKinematic = true;
        prop.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        ActivateOnCollision& a = prop.AddComponent<ActivateOnCollision>();
        if (holder) a.holder = *holder;
        return a;
    }

    int HitsPlayed(const ActivateOnCollision& prop) const {
        int n = 0;
        // This counts what the mixer lists at the moment, not the hits so far; voices without a
        // source are skipped.
        for (const AudioMixer::Voice& v : AudioMixer::Of(*engine).Voices())
            n += v.oneShot && v.source && &v.source->sceneObject() == &prop.sceneObject();
        return n;
    }
};

TEST_F(WorldTriggersTest, ASubwayTriggerSwitchesItsGroupsOnThePlayersEntryOnly) {
    SceneObject& lamps = engine->CreateObject("Lamps");
    lamps.SetActive(false);
    SceneObject& adverts = engine->CreateObject("Adverts");
    SubwayTrigger& trigger = TriggerVolume("Entry", {0, 0, 0}, {2, 2, 2}).AddComponent<SubwayTrigger>();
    trigger.activeState = true;
    trigger.subwayObjects = {lamps};
    trigger.deactivateObjects = {adverts};
    SceneObject& crate = Mover(*engine, "Crate", {0, 0, 0});
    Frames(2);
    EXPECT_FALSE(lamps.activeSelf());  // untagged: nothing switches
    // The player is made outside and moved in after a step, so the switch is tied to an entry and
    // not to being there at the start.
    SceneObject& player = Mover(*engine, "Player", {5, 0, 0}, "Player");
    Frames(1);
    player.transform().SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(lamps.activeSelf());
    EXPECT_FALSE(adverts.activeSelf());
    // Switched back by hand: leaving the volume changes nothing.
    lamps.SetActive(false);
    player.transform().SetPosition({5, 0, 0});
    crate.transform().SetPosition({5, 0, 3});
    Frames(2);
    EXPECT_FALSE(lamps.activeSelf());
    EXPECT_FALSE(adverts.activeSelf());
}

TEST_F(WorldTriggersTest, ATrafficCarWakesAPropAndASecondHitDoesNotExtendItsCountdown) {
    ActivateOnCollision& prop = Prop({0, 0.25f, 0});
    SceneObject& crate = prop.sceneObject();
    Frames(1);
    ASSERT_EQ(prop.hitClips.size(), 3u);  // the "HitClips" folder
    ASSERT_TRUE(prop.triggerCol);
    SceneObject& car = Mover(*engine, "Car", {3, 0.25f, 0}, "AICars");
    car.transform().SetPosition({1.1f, 0.25f, 0});  // inside the wake-up sphere, not yet touching
    Frames(2);
    EXPECT_FALSE(crate.GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(prop.triggerCol);
    EXPECT_FALSE(prop.doomed());

    car.transform().SetPosition({0.5f, 0.25f, 0});  // a hit
    Frames(1);
    ASSERT_TRUE(prop.doomed());
    EXPECT_EQ(HitsPlayed(prop), 1);
    const double firstHit = engine->time.time;
    car.transform().SetPosition({6, 0.25f, 0});
    Frames(100);
    // Once awake the crate can have been pushed away, so the second hit is aimed at where it is
    // now.
    const Vector3 at = crate.transform().position();
    car.transform().SetPosition({at.x + 0.5f, at.y, at.z});  // a second hit, 2 s later
    Frames(1);
    // The first hit's voice may or may not still be listed after 2 s, so one or more is accepted;
    // the number of running countdowns is the stricter check.
    EXPECT_GE(HitsPlayed(prop), 1);
    EXPECT_EQ(prop.RunningRoutines("SelfDestruct"), 1);
    const Ref<SceneObject> watched(crate);
    while (watched && engine->time.time < firstHit + 6) Frames(1);
    EXPECT_FALSE(watched);
    // A countdown restarted by the second hit would end about 7 s after the first, beyond the 6 s
    // the loop allows.
    EXPECT_NEAR(engine->time.time, firstHit + 5, 0.03);
}

TEST_F(WorldTriggersTest, APropDoomedByThePlayerTakesItsHolderWithIt) {
    SceneObject& holder = engine->CreateObject("Stack");
    ActivateOnCollision& prop = Prop({0, 0.25f, 0}, &holder);
    Frames(1);
    SceneObject& player = Mover(*engine, "Player", {1.1f, 0.25f, 0}, "Player");
    Frames(2);
    player.transform().SetPosition({0.5f, 0.25f, 0});
    Frames(1);
    EXPECT_TRUE(prop.doomed());
    const Ref<SceneObject> stack(holder);
    // 251 steps are 5.02 s, one step past the 5 s countdown. The Ref watches the holder and not
    // the crate, since the holder has to go as well.
    Frames(251);
    EXPECT_FALSE(stack);
}

TEST_F(WorldTriggersTest, APlayerRespawnerPushesTheVehicleFromWhereverItIsEachTime) {
    for (const bool oneCar : {false, true}) {
        // In a one-car scene the mission finds its controller on the dummy, so the dummy is the car.
        SCOPED_TRACE(oneCar ? "one-car scene: the dummy moves" : "the controller's own object moves");
        TearDown();
        SetUp();
        SceneObject& car = engine->CreateObject("Car");
        car.tag = "Player";
        car.AddComponent<Rigidbody>().useGravity = false;
        car.AddComponent<BoxCollider>().size = {1, 1, 2};
        VehicleController& controller = car.AddComponent<VehicleController>();
        SceneObject& dummy = engine->CreateObject("CarDummy");
        dummy.AddComponent<RLGame>([&](RLGame& g) {
            g.isOneCarController = oneCar;
            g.carController = controller;
            g.carDummy = oneCar ? &car : &dummy;
        });
        engine->time.timeScale = 1;  // a run under way (the mission holds time still until it starts)
        SceneObject& border = TriggerVolume("Border", {0, 0, 0}, {4, 4, 4});
        border.transform().SetEulerAngles({0, 90, 0});  // forward is +x
        border.AddComponent<PlayerRespawner>().respDistanceFromBorder = 10;
        // The car starts 30 units away and spends one step there, so the first placement in the
        // loop is a real entry.
        car.transform().SetPosition({0, 0, 30});
        Frames(1);
        Transform& moved = car.transform();
        for (const float z : {1.0f, -1.0f}) {
            car.transform().SetPosition({0.5f, 0, z});
            const Vector3 before = moved.position();
            Frames(2);
            // The push adds 10 along the border's forward axis to wherever the car entered: x goes
            // from 0.5 to 10.5 and z stays at 1 or -1, so the car is not sent to a fixed point.
            EXPECT_NEAR(moved.position().x, before.x + 10, 1e-4);
            EXPECT_NEAR(moved.position().z, before.z, 1e-4);
            EXPECT_FALSE(car.GetComponent<Rigidbody>()->isKinematic);
            // At x = 10.5 the car is already out of the 4-unit volume, so the next placement
            // counts as a new entry; in the one-car case it is also moved out by hand.
            if (!oneCar) continue;
            car.transform().SetPosition({0, 0, 30});  // out, to enter again
            Frames(2);
        }
    }
}

TEST_F(WorldTriggersTest, ARespawnerPutsThePlayerAtTheRespawnPointKeepingItsRotation) {
    SceneObject& respawn = engine->CreateObject("Respawn");
    respawn.transform().localPosition = {5, 1, 5};
    // The zone spans y from -22 to -18, well under the player's start at 0, so nothing happens
    // until the player is dropped into it.
    TriggerVolume("FallZone", {0, -20, 0}, {50, 4, 50}).AddComponent<Respawner>();
    SceneObject& player = Mover(*engine, "Player", {0, 0, 0}, "Player");
    player.transform().SetEulerAngles({0, 30, 0});
    Frames(1);
    player.transform().SetPosition({3, -20, 3});
    Frames(1);
    EXPECT_EQ(player.transform().position(), (Vector3{5, 1, 5}));
    EXPECT_NEAR(player.transform().eulerAngles().y, 30, 1e-3);
}

TEST_F(WorldTriggersTest, SceneUtilitiesSpinRemoveAndRenderProbes) {
    SceneObject& spinner = engine->CreateObject("Spinner");
    spinner.transform().SetEulerAngles({0, 0, 0});
    RotateGameObject& local = spinner.AddComponent<RotateGameObject>();
    local.local = true;
    local.rot_speed_x = 1;  // radians per second about its up axis
    SceneObject& turner = engine->CreateObject("Turner");
    turner.AddComponent<RotateGameObject>().rot_speed_y = 45;  // degrees per second in world space
    SceneObject& message = engine->CreateObject("DemoMessage");
    message.AddComponent<RemoveDemoMessage>();
    ReflectionProbe& live = engine->CreateObject("Live").AddComponent<ReflectionProbe>();
    live.mode = ReflectionProbeMode::Realtime;
    ReflectionProbe& baked = engine->CreateObject("Baked").AddComponent<ReflectionProbe>();
    const Ref<SceneObject> baker(engine->CreateObject("Baker"));
    baker->AddComponent<BakeAllProbes>();
    const Ref<SceneObject> shown(message);
    Frames(50);  // 1 s
    EXPECT_FALSE(shown);
    // 1 radian per second for 1 s is 57.29578 degrees; the world-space speed is in degrees and
    // reaches 45.
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 57.29578f, 0.01f);
    EXPECT_NEAR(turner.transform().eulerAngles().y, 45, 0.01f);
    EXPECT_EQ(live.renderCount(), 0);
    Frames(52);
    // The realtime probe had no render at 1 s and has one after 102 steps, or 2.04 s; the baked
    // probe is left alone.
    EXPECT_EQ(live.renderCount(), 1);
    EXPECT_EQ(baked.renderCount(), 0);
    EXPECT_FALSE(baker);
    Frames(100);
    // The baker is gone, so 2 s more add no render.
    EXPECT_EQ(live.renderCount(), 1);
}

}  // namespace
}  // namespace rc::testing

/*
 * Runs the station's train service through whole cycles on a simulated clock: the board's
 * countdown, the arrival, the stop with its doors, the departure, and then either a reset or a
 * reload of the scene. The tests build their objects on the fixture's engine, step it at 0.02 s
 * and read the state they find; many times are measured from a moment noted earlier, such as the
 * end of the stop. Colliders are moved by hand, and a step has to run before a trigger answers.
 * The last test leaves the train out and checks a zone that plays an announcement.
 */
#include <gtest/gtest.h>

#include <functional>

#include "flow/CameraShake.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "station/StationRig.h"
#include "station/Train_PA.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

constexpr double kPhysicsStep = 0.02;  // one physics step per frame

// "demo" stands for the station: a reload only has to be seen, so its builder leaves a marker.
const SceneRegistry& Scenes() {
    // The engine options hold a pointer to this registry, so it is a static that outlives each
    // engine; it is built once, on the first call.
    static const SceneRegistry registry = [] {
        SceneRegistry r;
        r.Add(
            {"demo", 7, [](Engine& e) { e.CreateObject("ReloadedStation"); }, "a stand-in for the station"});
        return r;
    }();
    return registry;
}

class TrainServiceTest : public EngineFixture {
protected:
    // The constructor runs before SetUp, which hands `options` to the engine; setting the scenes
    // in a test body would come too late for the first engine.
    TrainServiceTest() { options.scenes = &Scenes(); }

    void Frames(int n) { Step(n, kPhysicsStep); }
    // Adding 0.5 rounds to the nearest whole step, so a quotient that falls just short of an
    // integer does not lose a frame: 19.9 s becomes 995 steps, 6.1 s becomes 305.
    void Seconds(double s) { Frames(static_cast<int>(s / kPhysicsStep + 0.5)); }
    // Steps until `done` holds (at most `limit` seconds); false when it never did.
    bool Until(const std::function<bool()>& done, double limit = 120) {
        // The condition is tested before each step, so one that already holds costs no time, and
        // once more after the last step. The default limit allows 6000 steps.
        for (int i = 0; i < static_cast<int>(limit / kPhysicsStep); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool Reloaded() const { return engine->Find("ReloadedStation") != nullptr; }
    // Runs to the moment the stop ends and the train is sent off.
    void RunToDeparture(TrainRig& rig) {
        // trainStopped is also false before the train has arrived, so the stop has to be seen
        // first; waiting for false alone would return at once. The helper returns void because a
        // failed ASSERT_TRUE leaves it with a plain return.
        ASSERT_TRUE(Until([&] { return rig.train->trainStopped; }));
        ASSERT_TRUE(Until([&] { return !rig.train->trainStopped; }));
    }
};

TEST_F(TrainServiceTest, TheFirstStepOfACountdownAndOfAStopFillTheBarAndTakeOneStepOff) {
    TrainRig rig(*engine, 4);
    Frames(1);
    EXPECT_FLOAT_EQ(rig.bar->fillAmount(), 1 - 0.02f / 4);
    EXPECT_EQ(rig.text->text, "Next demo train");
    EXPECT_EQ(rig.bar->color, Color::White());  // the scene's colour until the first announcement
    EXPECT_FALSE(rig.light->enabled());         // the train starts dark and invisible
    EXPECT_FALSE(rig.body->enabled());

    ASSERT_TRUE(Until([&] { return !rig.timer->starting(); }));
    EXPECT_EQ(rig.bar->fillAmount(), 0);
    EXPECT_EQ(rig.bar->color, Color::Yellow());
    EXPECT_EQ(rig.text->text, "Train arriving shortly");
    EXPECT_EQ(Playing(*engine, *rig.speaker), "arriving");
    // The countdown took about 0.99 × delay.
    EXPECT_NEAR(engine->time.time, 0.99 * 4, 0.03);

    // Shown 20 s after the announcement; the arrival animation opens the doors.
    Seconds(19.9);
    EXPECT_FALSE(rig.light->enabled());
    ASSERT_TRUE(Until([&] { return rig.light->enabled(); }, 1));
    EXPECT_TRUE(rig.body->enabled());
    ASSERT_TRUE(Until([&] { return rig.train->trainStopped; }, 3));
    EXPECT_EQ(rig.bar->fillAmount(), 0);  // the board sees the stop from its next step
    Frames(1);
    // During the stop the bar loses 0.05 per second, so one step leaves 0.999; at that rate a full
    // bar lasts 20 s.
    EXPECT_FLOAT_EQ(rig.bar->fillAmount(), 1 - 0.05f * 0.02f);
    EXPECT_EQ(rig.text->text, "Leaving station");

    // 6 s into the stop the train announces, positionally since nobody is aboard.
    Seconds(6.1);
    EXPECT_EQ(Playing(*engine, *rig.trainSource), "announcement");
    EXPECT_EQ(rig.trainSource->spatialBlend, 1);
}

TEST_F(TrainServiceTest, BoardingDuringTheSlideStopsItUntilTheSnapPlacesTheLeaves) {
    TrainRig rig(*engine, 1);
    ASSERT_TRUE(Until([&] { return rig.train->trainStopped; }));
    const double opened = engine->time.time;
    const Vector3 leftTarget = rig.left->targetValue, rightTarget = rig.right->targetValue;
    EXPECT_FLOAT_EQ(leftTarget.z, 2.25f - 0.8f);
    EXPECT_FLOAT_EQ(rightTarget.z, 2.75f + 0.8f);
    Frames(10);
    const float halfway = rig.left->transform().position().z;
    EXPECT_LT(halfway, 2.25f);
    EXPECT_GT(halfway, leftTarget.z);

    SceneObject& rider = Mover(*engine, "Rider", {0, 1, 0});
    Frames(1);
    EXPECT_FALSE(rig.doors->doorsMoving);
    EXPECT_EQ(rider.transform().parent(), &rig.train->transform());
    const Vector3 stopped = rig.left->transform().position();
    Frames(30);
    EXPECT_EQ(rig.left->transform().position(), stopped);

    // By 3 s after the opening the leaves stand exactly on their targets, though they had not
    // moved for 0.6 s after the boarding. The extra 1e-6 keeps a clock sum that rounds to 3 s from
    // ending the wait a step early.
    ASSERT_TRUE(Until([&] { return engine->time.time >= opened + 3 + 1e-6; }, 4));
    EXPECT_EQ(rig.left->transform().position(), leftTarget);
    EXPECT_EQ(rig.right->transform().position(), rightTarget);
}

TEST_F(TrainServiceTest, TheReloadIsDecidedOnceFourSecondsAfterTheStop) {
    for (const bool aboardAtDecision : {true, false}) {
        SCOPED_TRACE(aboardAtDecision ? "aboard at the decision, gone after it"
                                      : "boards after the decision");
        // SetUp has already run once for this test, so each case first drops the engine it finds
        // and builds a new one. The rig is made after that, inside the loop, because it refers to
        // objects of the current engine.
        TearDown();
        SetUp();
        TrainRig rig(*engine, 1);
        SceneObject& rider = Mover(*engine, "Rider", {5, 1, 0});
        RunToDeparture(rig);
        const double departed = engine->time.time;
        // The rider has stood outside at x = 5 during the whole stop; boarding this late still
        // counts, since the choice falls 4 s after it.
        if (aboardAtDecision) rider.transform().SetPosition({0, 1, 0});
        Seconds(5);  // one second past the decision
        // The rider is now put where the decision did not see it: far away if it was aboard,
        // otherwise onto the train, which may have moved by now, hence the offset from its current
        // position.
        rider.transform().SetPosition(
            aboardAtDecision ? Vector3{50, 1, 0} : rig.train->transform().position() + Vector3{0, 1, 0});
        Frames(1);
        EXPECT_EQ(rig.train->playerInside(), !aboardAtDecision);
        if (aboardAtDecision) {
            EXPECT_TRUE(Until([&] { return Reloaded(); }, 30));
            EXPECT_NEAR(engine->time.time - departed, 24, 0.05);
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded scene demo"));
            // The old scene is gone after a reload, so the checks below, which read its train and
            // speaker, are for the other case alone.
            continue;
        }
        EXPECT_EQ(engine->FindObjectOfType<CameraShake>(), nullptr);
        ASSERT_TRUE(Until([&] { return !rig.light->enabled(); }, 40));
        EXPECT_NEAR(engine->time.time - departed, 34, 0.05);
        EXPECT_FALSE(Reloaded());
        EXPECT_FALSE(rig.body->enabled());
        Frames(1);
        EXPECT_EQ(rig.animator->currentState(), "Reset");
        EXPECT_EQ(rig.speaker->volume, 1);
        // Put back where it stood before the first frame, whatever the departure left.
        EXPECT_EQ(rig.train->transform().position(), (Vector3{0, 0, TrainRig::kWaitZ}));
        Seconds(30);
        EXPECT_FALSE(Reloaded());
    }
}

TEST_F(TrainServiceTest, ARiderStillAboardGoesWithTheOldSceneOnTheReload) {
    TrainRig rig(*engine, 1);
    // A plain reference would dangle once the reload destroys the rider; a Ref can still be asked
    // and turns false.
    const Ref<SceneObject> rider(Mover(*engine, "Rider", {0, 1, 0}));
    ASSERT_TRUE(Until([&] { return Reloaded(); }, 120));
    // Its trigger exit during the teardown detached it from the dying train; it went all the same.
    EXPECT_FALSE(rider);
    EXPECT_EQ(engine->RootObjects().size(), 1u);
}

TEST_F(TrainServiceTest, ARiderAtTheDecisionGetsTheCameraShakeOnTheMainCamera) {
    TrainRig rig(*engine, 1);
    SceneObject& camera = engine->CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    SceneObject& rider = Mover(*engine, "Rider", {5, 1, 0});
    ASSERT_TRUE(Until([&] { return rig.train->trainStopped; }));
    rider.transform().SetPosition({0, 1, 0});
    ASSERT_TRUE(Until([&] { return !rig.train->trainStopped; }));
    // Boarding by itself sets the station speaker to 0.4, as the next test checks; the end of the
    // stop with a rider aboard brings it down to 0.2.
    EXPECT_EQ(rig.speaker->volume, 0.2f);
    Seconds(4.1);
    const CameraShake* shake = camera.GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->enabled());
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.01f);
    EXPECT_EQ(Playing(*engine, *rig.speaker), "ambient");
}

TEST_F(TrainServiceTest, EveryEntryAndExitAppliesTheMixAndAnyColliderCounts) {
    TrainRig rig(*engine, 30);
    // The train is put at the origin by hand instead of waiting for an arrival; the 30 s delay
    // keeps the end of the board's countdown, at about 29.7 s, clear of these few steps.
    rig.train->transform().SetPosition({0, 0, 0});
    SceneObject& a = Mover(*engine, "Crate", {5, 1, 0});
    SceneObject& b = Mover(*engine, "Other", {5, 1, 3});
    Frames(1);
    for (int round = 0; round < 2; ++round) {
        a.transform().SetPosition({0, 1, 0});
        Frames(1);
        EXPECT_TRUE(rig.train->playerInside());
        EXPECT_EQ(a.transform().parent(), &rig.train->transform());  // no tag needed to ride along
        EXPECT_EQ(rig.speaker->volume, 0.4f);
        EXPECT_EQ(rig.trainSource->volume, 1);
        EXPECT_EQ(rig.trainSource->spatialBlend, 0);
        const GuiState::Control* warning = Drawn(*engine, Train1::kBoardingWarning);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->rect, (Rect{50, 800 - 50, 300, 45}));
        EXPECT_EQ(warning->fontSize, 22);
        EXPECT_EQ(warning->color, Color::White());
        a.transform().SetPosition({5, 1, 0});
        Frames(1);
        EXPECT_FALSE(rig.train->playerInside());
        EXPECT_EQ(a.transform().parent(), nullptr);
        EXPECT_EQ(a.transform().position(), (Vector3{5, 1, 0}));
        EXPECT_EQ(rig.speaker->volume, 0.9f);
        EXPECT_EQ(rig.trainSource->volume, 0.6f);
        EXPECT_EQ(rig.trainSource->spatialBlend, 1);
        EXPECT_EQ(Drawn(*engine, Train1::kBoardingWarning), nullptr);
    }
    // One leaving clears the flag even while another is still inside.
    a.transform().SetPosition({0, 1, 0});
    b.transform().SetPosition({0, 1, 3});
    Frames(1);
    a.transform().SetPosition({5, 1, 0});
    Frames(1);
    EXPECT_FALSE(rig.train->playerInside());
    // Only the collider that leaves is detached, so `b` keeps riding although the flag is off.
    EXPECT_EQ(b.transform().parent(), &rig.train->transform());
}

TEST_F(TrainServiceTest, AShortDelayShowsTheNextTrainBeforeTheResetWhichHidesIt) {
    TrainRig rig(*engine, 10, 10);
    RunToDeparture(rig);
    const double departed = engine->time.time;
    // The animator may still be in Arrive from the first train, so Depart is awaited first;
    // otherwise the next wait could end at once.
    ASSERT_TRUE(Until([&] { return rig.animator->currentState() == "Depart"; }, 5));
    // The next train is shown 0.99 × 10 + 20 s after the stop ends, and arrives over 10 s.
    ASSERT_TRUE(Until([&] { return rig.animator->currentState() == "Arrive"; }, 40));
    EXPECT_TRUE(rig.light->enabled());
    EXPECT_NEAR(engine->time.time - departed, 29.9, 0.1);
    // The last run's reset, 34 s after the stop ended, hides it in the middle of its arrival.
    ASSERT_TRUE(Until([&] { return !rig.light->enabled(); }, 10));
    EXPECT_NEAR(engine->time.time - departed, 34, 0.05);
    Frames(1);
    EXPECT_EQ(rig.animator->currentState(), "Reset");
    EXPECT_FALSE(rig.body->enabled());
    // Left alone, the second arrival would have ended about 39.9 s after the departure; 15 s more
    // reach about 49 s, so its doors would have had time to open.
    Seconds(15);
    EXPECT_FALSE(rig.train->trainStopped);  // the doors never open: the board waits for an arrival
    EXPECT_EQ(rig.text->text, "Train arriving shortly");
}

TEST_F(TrainServiceTest, DoorLeavesComeBackExactlyWhereTheyStarted) {
    TrainRig rig(*engine, 1);
    // The train stops at z = 0, so the leaves start at their local positions.
    const Vector3 left{1.5f, 1, 2.25f}, right{1.5f, 1, 2.75f};
    RunToDeparture(rig);
    EXPECT_TRUE(rig.doors->doorsMoving);
    // 3.1 s is just past the slide. The leaves are compared in world space, so the checks also
    // need the train to be still standing at z = 0.
    Seconds(3.1);
    EXPECT_FALSE(rig.doors->doorsMoving);
    EXPECT_EQ(Playing(*engine, *rig.trainSource), "leaving");
    const Vector3 leftNow = rig.left->transform().position(), rightNow = rig.right->transform().position();
    EXPECT_FLOAT_EQ(leftNow.z, left.z);
    EXPECT_FLOAT_EQ(rightNow.z, right.z);
    EXPECT_EQ(leftNow.x, left.x);
    EXPECT_EQ(leftNow.y, left.y);
    EXPECT_EQ(rightNow.x, right.x);
    EXPECT_EQ(rightNow.y, right.y);
}

TEST_F(TrainServiceTest, TheLaunchButtonAnnouncesATrainNowAndShowsItTwentySecondsLater) {
    TrainRig rig(*engine, 30);  // the board's own countdown runs past this test
    Frames(1);
    const double pressed = engine->time.time;
    rig.train->TrainLaunch();
    EXPECT_EQ(Playing(*engine, *rig.speaker), "arriving");
    ASSERT_TRUE(Until([&] { return rig.light->enabled(); }, 25));
    EXPECT_NEAR(engine->time.time - pressed, 20, 0.03);
    EXPECT_TRUE(rig.body->enabled());
    Frames(1);
    EXPECT_EQ(rig.animator->currentState(), "Arrive");
}

TEST_F(TrainServiceTest, TheInTrainAnnouncementIsPositionalOnlyWhenNobodyIsAboard) {
    for (const bool aboard : {true, false}) {
        SCOPED_TRACE(aboard ? "aboard" : "nobody aboard");
        TearDown();
        SetUp();
        TrainRig rig(*engine, 30);
        rig.train->transform().SetPosition({0, 0, 0});
        Mover(*engine, "Rider", aboard ? Vector3{0, 1, 0} : Vector3{5, 1, 0});
        Frames(1);
        ASSERT_EQ(rig.train->playerInside(), aboard);
        rig.train->MakeAnnouncementInsideTrain();
        EXPECT_EQ(Playing(*engine, *rig.trainSource), "announcement");
        EXPECT_EQ(rig.trainSource->spatialBlend, aboard ? 0 : 1);
    }
}

TEST_F(TrainServiceTest, ThePublicAddressZoneTurnsTheAmbientDownAndHoldsWhateverEnters) {
    SceneObject& ambientObject = engine->CreateObject("Ambient");
    AudioSource& ambient =
        ambientObject.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    SceneObject& zone = TriggerVolume(*engine, "PublicAddressZone", {0, 0, 0}, {4, 2, 4});
    Train_PA& pa = zone.AddComponent<Train_PA>();
    pa.announcement = FakeClip("pa", 5);
    pa.ambient = ambient;
    SceneObject& crate = Mover(*engine, "Crate", {10, 0, 0});  // no tag needed
    Frames(1);
    const Vector3 entries[] = {{1, 0, 0.5f}, {-1, 0, -0.5f}};
    for (int i = 0; i < 2; ++i) {
        const Vector3 at = entries[i];
        crate.transform().SetPosition(at);
        Frames(1);
        EXPECT_EQ(ambient.volume, 0.1f);
        EXPECT_EQ(crate.transform().parent(), &zone.transform());
        EXPECT_EQ(crate.transform().position(), at);
        Vector3 where;
        // The first entry's sound is still counted on the second entry, a few steps later, so the
        // totals are 1 and then 2. The two entry points differ and neither is the zone's centre,
        // which shows that the sound follows the collider.
        EXPECT_EQ(PointSounds(*engine, "pa", &where), i + 1);  // once per entry
        EXPECT_EQ(where, at);                                  // where the entering collider stands
        crate.transform().SetPosition({10, 0, 0});
        Frames(1);
        EXPECT_EQ(ambient.volume, 1);
        EXPECT_EQ(crate.transform().parent(), nullptr);
        EXPECT_EQ(crate.transform().position(), (Vector3{10, 0, 0}));
    }
}

}  // namespace
}  // namespace rc::testing

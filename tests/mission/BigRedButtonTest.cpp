/*
 * Plays the launch sequence of the mission: doors and supports, raising the rocket, firing, and
 * release of the truck for the next target. The tests call the same steps a player's buttons
 * would, and let the clips run out in stepped frames at 60 a second. A step called while the
 * previous clip still plays is ignored, so waiting the right number of frames is part of every
 * successful launch. The outcome is read from button visibility, the truck's kinematic flag, the
 * playing clips and the pick-up count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mission/MissionFixture.h"
#include "platform/scene/AudioMixer.h"

namespace rc {
namespace {

class BigRedButtonTest : public testing::MissionFixture {
protected:
    // Two frames after opening let the mission react to where the truck stands before a test
    // looks.
    void Start(const Setup& setup = {}) {
        Build(setup);
        Open();
        Step(2);
    }
    bool Shown(const Ref<SceneObject>& o) const { return o->activeSelf(); }
    // A kinematic body is not moved by forces, which is how the truck is held during a launch.
    bool Locked() const { return vehicle->rigidbody()->isKinematic; }
    // The door control as the scene wires it, then the rocket once the supports are down.
    void DeployAndRaise() {
        game->ToggleDoors();
        launcher->ReadyOpora();
        // Waits out the clip, since ReadyRocket is ignored before it ends. The cast drops a
        // fraction of a frame; the two extra frames make up for it.
        Step(static_cast<int>(LauncherClips::kOporaReadySeconds * 60) + 2);
        launcher->ReadyRocket();
        Step(static_cast<int>(LauncherClips::kRocketReadySeconds * 60) + 2);
    }
    // Fires and returns the frames the firing lasted.
    int Fire() {
        // Needs a raised rocket, otherwise firing never starts and the result is 0. The cap of
        // 2000 frames, far above the 540 of a nine-second burn, keeps the loop from running for
        // ever.
        launcher->ReadyLaunch();
        int frames = 0;
        while (launcher->firing() && frames < 2000) {
            Step();
            ++frames;
        }
        return frames;
    }
};

// The limit is 1 in both directions and belongs to the allowed range: 1.0 and -1.0 show the
// control, 1.01 and -1.01 hide it.
TEST_F(BigRedButtonTest, TheDoorControlShowsOnlyAtAWalkingPaceInTheArea) {
    Start();
    struct Case {
        float speed;
        bool shown;
    } cases[] = {{0, true},     {1.0f, true},    {1.01f, false}, {-0.5f, true},
                 {-1.0f, true}, {-1.01f, false}, {20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Set to the opposite of the expected state, so the mission itself has to change it.
        game->doorButton->SetActive(!c.shown);
        vehicle->PlaceAt({0, 0.9f, 0}, 0);
        vehicle->HoldSpeed(c.speed);
        Step(3);
        EXPECT_EQ(Shown(game->doorButton), c.shown);
    }
    // Outside every area nothing touches the control.
    vehicle->PlaceAt({40, 0.9f, 0}, 0);
    // The truck stands still, which inside an area would bring the control up. It staying off is
    // therefore due to the place alone.
    vehicle->HoldSpeed(0);
    game->doorButton->SetActive(false);
    Step(3);
    EXPECT_FALSE(Shown(game->doorButton));
}

TEST_F(BigRedButtonTest, TheSequenceIgnoresPressesDuringTheClipBeforeIt) {
    Start();
    vehicle->HoldSpeed(0);
    Step(2);
    ASSERT_TRUE(Shown(game->doorButton));
    // Lets go of the held speed, so that the truck is kept in place by the lock checked below and
    // not by the test.
    vehicle->ReleaseSpeed();

    game->ToggleDoors();
    launcher->ReadyOpora();
    EXPECT_TRUE(game->isDoorOpen);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(Shown(game->doorButton));
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(checkpoints[0]->activeSelf());
    EXPECT_TRUE(anim->IsPlaying("Opora_ready"));
    bool doorSound = false;
    for (const auto& v : AudioMixer::Of(*engine).Voices()) doorSound |= v.clipName() == "doors_open";
    EXPECT_TRUE(doorSound);

    Step(30);
    launcher->ReadyRocket();  // the supports are still going down
    EXPECT_TRUE(Shown(game->rocketButton));
    EXPECT_FALSE(anim->IsPlaying("Rocket_ready"));
    // With the 30 frames already run this goes past the end of the clip, so the same call that was
    // ignored above is now accepted.
    Step(static_cast<int>(LauncherClips::kOporaReadySeconds * 60));
    launcher->ReadyRocket();
    EXPECT_FALSE(Shown(game->rocketButton));
    EXPECT_TRUE(Shown(game->launchButton));
    EXPECT_TRUE(anim->IsPlaying("Rocket_ready"));

    launcher->ReadyLaunch();  // the rocket is still rising
    EXPECT_FALSE(launcher->firing());
    EXPECT_TRUE(Shown(game->launchButton));
    Step(static_cast<int>(LauncherClips::kRocketReadySeconds * 60) + 2);
    launcher->ReadyLaunch();
    EXPECT_TRUE(launcher->firing());
    EXPECT_FALSE(Shown(game->launchButton));
    EXPECT_TRUE(Shown(game->disableButton));
    EXPECT_TRUE(afterburner->activeSelf());
    EXPECT_TRUE(anim->IsPlaying("Rocket_fire"));
}

TEST_F(BigRedButtonTest, EveryLaunchFiresNineSecondsAndFreesTheTruckAtOnce) {
    Start();
    int total = 0;
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        vehicle->PlaceAt({0, 0.9f, 0}, 0);
        Step(90);  // settled on its springs
        // The bonus is the difference to this value, because the count carries over from one
        // launch to the next.
        const int before = game->countPickUpItems;
        DeployAndRaise();
        const double firedAt = engine->time.time;
        const int frames = Fire();
        // Allows one and a half frames around nine seconds, since the firing can only end on a
        // frame.
        EXPECT_NEAR(engine->time.time - firedAt, 9.0, 1.5 / 60);
        // Nine seconds are 540 frames; one fewer is accepted for rounding of the summed frame
        // times.
        EXPECT_GE(frames, 539);
        const int bonus = game->countPickUpItems - before;
        EXPECT_GE(bonus, 500);
        EXPECT_LE(bonus, 999);
        total += bonus;
        EXPECT_FALSE(afterburner->activeSelf());
        EXPECT_FALSE(Shown(game->disableButton));
        EXPECT_TRUE(arrow->activeSelf());
        EXPECT_FALSE(game->isDoorOpen);
        EXPECT_FALSE(Locked());
        EXPECT_TRUE(anim->IsPlaying("Rocket_disable"));
    }
    // Two launches, each between 500 and 999, give 1000 to 1998.
    EXPECT_GE(total, 1000);
    EXPECT_LE(total, 1998);

    // The only checkpoint is the new target again: its area comes back around the standing truck.
    EXPECT_EQ(launcher->target.Get(), checkpoints[0]);
    EXPECT_TRUE(checkpoints[0]->activeSelf());
    // Gives the area two frames to notice a truck that was inside it all along and never drove in.
    Step(2);
    EXPECT_TRUE(Shown(game->doorButton));

    // Free to drive while the rocket is still being lowered.
    vehicle->SetInputs(1, 0);
    Step(20);
    EXPECT_GT(vehicle->speed(), 1);
    EXPECT_TRUE(anim->IsPlaying("Rocket_disable"));
    // Follows from the speed check above: over 1 the control is hidden, even inside the area.
    EXPECT_FALSE(Shown(game->doorButton));
}

TEST_F(BigRedButtonTest, FrozenTimeHoldsTheFiring) {
    Start();
    Step(2);
    DeployAndRaise();
    launcher->ReadyLaunch();
    Step(60);
    const float left = launcher->firingTimeLeft();
    engine->time.timeScale = 0;
    // At normal speed 600 frames are ten seconds, more than the eight or so left after the first
    // 60, so the firing would be over.
    Step(600);
    EXPECT_FLOAT_EQ(launcher->firingTimeLeft(), left);
    EXPECT_TRUE(launcher->firing());
}

TEST_F(BigRedButtonTest, OneTargetIsShownAndTheArrowPointsAtIt) {
    Start({.checkpoints = {{30, 0, 0}, {0, 0, 30}, {-30, 0, 0}}});
    // Adds up the active flags, so both no target and several targets would fail.
    int shown = 0;
    for (SceneObject* c : checkpoints) shown += c->activeSelf();
    EXPECT_EQ(shown, 1);
    SceneObject* target = launcher->target.Get();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->activeSelf());
    Vector3 toTarget = target->transform().position() - arrow->transform().position();
    // Heights are dropped from both directions, as only the heading matters. A dot product above
    // 0.999 means the two are less than about 2.6 degrees apart.
    toTarget.y = 0;
    Vector3 pointing = arrow->transform().forward();
    pointing.y = 0;
    EXPECT_GT(Vector3::Dot(toTarget.Normalized(), pointing.Normalized()), 0.999f);
}

TEST_F(BigRedButtonTest, LaunchBonusesCoverFiveHundredToNineHundredNinetyNine) {
    Build({});
    int low = 1000, high = 0;
    // Both trackers start beyond the opposite end of the range, so the first draw already replaces
    // them. No scene is opened: the bonus needs only the built mission.
    for (int i = 0; i < 3000; ++i) {
        const int before = game->countPickUpItems;
        game->IncraseCountPickUpItems();
        const int bonus = game->countPickUpItems - before;
        low = std::min(low, bonus);
        high = std::max(high, bonus);
    }
    EXPECT_EQ(low, 500);
    EXPECT_EQ(high, 999);
}

TEST(LauncherClipsTest, TheFourClipsHaveTheirNamesAndLengths) {
    // The list is compared by position, so the order of the clips matters as well as their names.
    const auto clips = LauncherClips::Make();
    ASSERT_EQ(clips.size(), 4u);
    const std::pair<const char*, float> expected[] = {
        {"Opora_ready", LauncherClips::kOporaReadySeconds},
        {"Rocket_ready", LauncherClips::kRocketReadySeconds},
        {"Rocket_fire", 9.0f},
        {"Rocket_disable", LauncherClips::kRocketDisableSeconds}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(clips[i]->name, expected[i].first);
        EXPECT_FLOAT_EQ(clips[i]->length, expected[i].second);
        EXPECT_EQ(clips[i]->wrapMode, WrapMode::Once);
        // A clip without child tracks would still have its name and length but would move no part.
        EXPECT_FALSE(clips[i]->childTracks.empty());
    }
}

}  // namespace
}  // namespace rc

/*
 * Drives the animation component with clips built in memory and advances it by engine steps, 60 to
 * the second. Each test plays clips by name, steps a counted number of frames, then reads the
 * clip's state or the object's position.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Animation.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

std::shared_ptr<AnimationClip> Clip(std::string name, float length, WrapMode wrap = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrapMode = wrap;
    return c;
}

class AnimationTest : public testing::EngineFixture {
protected:
    Animation& Launcher(std::vector<std::shared_ptr<const AnimationClip>> clips) {
        // Automatic play is turned off in the callback, before the step below starts the
        // component, so tests begin with nothing playing.
        Animation& a = engine->CreateObject("launcher").AddComponent<Animation>([&](Animation& anim) {
            anim.clips = std::move(clips);
            anim.playAutomatically = false;
        });
        Step();  // started
        return a;
    }
};

TEST_F(AnimationTest, PlayRestartsAndTheClipEndsAfterItsLengthInScaledTime) {
    auto supports = Clip("Opora_ready", 0.5f);
    supports->positionTrack = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}};
    Animation& a = Launcher({supports, Clip("Rocket_ready", 1)});
    ASSERT_TRUE(a.Play("Opora_ready"));
    Step(20);
    // Playing the running clip again rewinds it; otherwise the 20 steps already taken would end it
    // 10 steps later.
    ASSERT_TRUE(a.Play("Opora_ready"));
    EXPECT_DOUBLE_EQ(a["Opora_ready"]->time, 0);

    // Frozen time freezes the clip.
    engine->time.timeScale = 0;
    Step(100);
    EXPECT_TRUE(a.IsPlaying("Opora_ready"));
    EXPECT_DOUBLE_EQ(a["Opora_ready"]->time, 0);

    engine->time.timeScale = 1;
    // The clip lasts 0.5 s, or 30 steps: 15 reach the middle of the track at y = 0.5, 14 more
    // leave it playing, and the last one ends it.
    Step(15);
    EXPECT_NEAR(a.transform().localPosition->y, 0.5f, 1e-5);
    Step(14);
    EXPECT_TRUE(a.IsPlaying("Opora_ready"));
    EXPECT_FALSE(a.IsPlaying("Rocket_ready"));
    Step(1);
    EXPECT_FALSE(a.IsPlaying("Opora_ready"));
    EXPECT_FALSE(a.isPlaying());
    // Once holds the end pose.
    EXPECT_EQ(a.transform().localPosition, Vector3(0, 1, 0));
}

TEST_F(AnimationTest, PlayingAClipStopsTheOtherAndALoopGoesOnAtItsSpeed) {
    Animation& a = Launcher({Clip("Rocket_fire", 0.5f, WrapMode::Loop), Clip("Rocket_disable", 1)});
    a.Play("Rocket_disable");
    Step(10);
    // The speed is set before the clip plays and has to survive the call to Play.
    a["Rocket_fire"]->speed = 2;
    a.Play("Rocket_fire");
    EXPECT_FALSE(a.IsPlaying("Rocket_disable"));
    EXPECT_DOUBLE_EQ(a["Rocket_disable"]->time, 0);
    Step(40);  // 2/3 s at double speed: two passes and a third of one
    EXPECT_TRUE(a.IsPlaying("Rocket_fire"));
    EXPECT_NEAR(a["Rocket_fire"]->time, 4.0 / 3.0 - 1.0, 1e-5);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationTest, AnUnknownClipIsWarnedAndPlaysNothing) {
    Animation& a = Launcher({Clip("Opora_ready", 1)});
    EXPECT_FALSE(a.Play("Rocket_ready"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animation on \"launcher\": no clip named \"Rocket_ready\""));
    EXPECT_FALSE(a.Play());  // no default clip
    // Both failed calls warn, the one with an unknown name and the one without a default clip.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(a["Rocket_ready"], nullptr);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationTest, TheDefaultClipPlaysWhenTheComponentStarts) {
    Animation& a = engine->CreateObject("door").AddComponent<Animation>(
        [](Animation& anim) { anim.clip = Clip("Open", 1); });
    // Adding the component plays nothing yet; the default clip begins with the first step.
    EXPECT_FALSE(a.isPlaying());
    Step();
    EXPECT_TRUE(a.IsPlaying("Open"));
}

}  // namespace
}  // namespace rc

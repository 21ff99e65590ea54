/*
 * Checks how AudioSource starts, mixes and ends sounds, without any real audio output. The Source
 * helper creates a speaker whose clip may start at once, Step advances time in frames of a
 * sixtieth of a second by default, and the tests compare the source's own view (isPlaying, time)
 * with the voices held by the engine's AudioMixer. Clip lengths are picked so that a sound ends on
 * an exact frame: 0.5 s is 30 steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Sets a description of a sound and no samples; the length is what decides when a voice ends in
// these tests.
std::shared_ptr<const AudioClip> Clip(std::string name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = length;
    c->channels = 1;
    c->frequency = 22050;
    return c;
}

class AudioSourceTest : public testing::EngineFixture {
protected:
    // The configure callback must set the clip, since play on awake happens inside AddComponent:
    // the source is already playing when this returns, before any Step.
    AudioSource& Source(const std::function<void(AudioSource&)>& configure = {}) {
        return engine->CreateObject("speaker").AddComponent<AudioSource>(configure);
    }
    const std::vector<AudioMixer::Voice>& Voices() { return AudioMixer::Of(*engine).Voices(); }
    // Names come in voice order, which is the order the sounds were started in, so comparing the
    // whole list also checks that order.
    std::vector<std::string> Playing() {
        std::vector<std::string> names;
        for (const auto& v : Voices()) names.emplace_back(v.clipName());
        return names;
    }
};

using Names = std::vector<std::string>;

class AudioRunOutTest : public AudioSourceTest, public ::testing::WithParamInterface<float> {};

TEST_P(AudioRunOutTest, IsPlayingEndsWhenTheClipHasRunOutInRealTime) {
    // With a time scale of 0 game time stands still, yet the same frame counts must hold, because
    // playback runs on real time.
    engine->time.timeScale = GetParam();
    AudioSource& s = Source([](AudioSource& a) { a.clip = Clip("beep", 0.5f); });  // plays on awake
    EXPECT_TRUE(s.isPlaying());
    Step(29);
    EXPECT_TRUE(s.isPlaying());
    // One frame short of the 30 that make up 0.5 s.
    EXPECT_NEAR(s.time(), 29.0 / 60.0, 1e-6);
    Step(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
    EXPECT_TRUE(Voices().empty());
    EXPECT_TRUE(log.Lines().empty());  // headless playback is silent in the log too
}

INSTANTIATE_TEST_SUITE_P(TimeScale, AudioRunOutTest, ::testing::Values(1.0f, 0.0f));

TEST_F(AudioSourceTest, ALoopingClipWrapsAroundAndKeepsPlaying) {
    AudioSource& s = Source([](AudioSource& a) {
        a.clip = Clip("engine", 0.5f);
        a.loop = true;
    });
    Step(80);
    EXPECT_TRUE(s.isPlaying());
    // 80 frames are 1.333 s, which is two whole passes of 0.5 s and 0.333 s into the third.
    EXPECT_NEAR(s.time(), 80.0 / 60.0 - 1.0, 1e-5);

    // Turning looping off lets the current pass end.
    s.loop = false;
    // Ten more frames bring the total to 1.5 s, exactly the end of the third pass.
    Step(10);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClipAndEndByThemselves) {
    const auto music = Clip("music", 2);
    AudioSource& s = Source([&](AudioSource& a) { a.clip = music; });
    // The coin lasts 15 frames and the bonus 30, so they drop out at different checks while the
    // two-second music goes on.
    s.PlayOneShot(Clip("coin", 0.25f));
    s.PlayOneShot(Clip("bonus", 0.5f), 0.5f);
    EXPECT_EQ(Playing(), (Names{"music", "coin", "bonus"}));
    EXPECT_FALSE(Voices()[0].oneShot);
    EXPECT_TRUE(Voices()[1].oneShot);
    EXPECT_EQ(s.clip, music);

    Step(15);
    EXPECT_EQ(Playing(), (Names{"music", "bonus"}));
    // With the coin gone the bonus has moved up to index 1, so indices must not be kept across a
    // Step.
    EXPECT_NEAR(Voices()[1].elapsed, 0.25, 1e-6);
    Step(15);
    EXPECT_EQ(Playing(), (Names{"music"}));
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStoppingAndTheVolumeIsKept) {
    AudioSource& s = Source([](AudioSource& a) {
        a.clip = Clip("music", 2);
        a.volume = 0.5f;
    });
    s.PlayOneShot(Clip("coin", 2), 0.5f);
    s.mute = true;
    Step(10);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Voices().size(), 2u);
    EXPECT_FLOAT_EQ(Voices()[0].volume(), 0);
    EXPECT_FLOAT_EQ(Voices()[1].volume(), 0);

    s.mute = false;
    // No Step lies between these changes and the checks: a voice's volume follows its source at
    // once. The one-shot multiplies its own scale in, 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    EXPECT_FLOAT_EQ(Voices()[0].volume(), 0.5f);
    EXPECT_FLOAT_EQ(Voices()[1].volume(), 0.25f);
    // What a voice reports is clamped to the range 0 to 1, whatever was assigned to the source.
    s.volume = 3;
    EXPECT_FLOAT_EQ(Voices()[0].volume(), 1);
    s.volume = -1;
    EXPECT_FLOAT_EQ(Voices()[0].volume(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopEndsTheOneShotsToo) {
    AudioSource& s = Source([](AudioSource& a) {
        a.clip = Clip("music", 1);
        a.playOnAwake = false;
    });
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    Step(30);
    s.Pause();
    Step(30);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
    s.UnPause();
    // The 30 frames before the pause and these 29 make 59 of the clip's 60; the paused frames do
    // not count.
    Step(29);
    EXPECT_TRUE(s.isPlaying());
    Step(1);
    EXPECT_FALSE(s.isPlaying());

    s.Play();
    s.PlayOneShot(Clip("coin", 1));
    Step(5);
    s.Play();  // restarts the main clip only
    EXPECT_FLOAT_EQ(s.time(), 0);
    // Two voices and not three: the second Play replaced the main voice and left the coin running.
    EXPECT_EQ(Voices().size(), 2u);
    s.Stop();
    EXPECT_TRUE(Voices().empty());

    // Giving the source another clip ends the one it played.
    s.Play();
    s.clip = Clip("other", 1);
    // The source stops reporting playback as soon as the clip is swapped; the voice list is looked
    // at after the next step.
    EXPECT_FALSE(s.isPlaying());
    Step();
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, DisablingTheSourceOrItsObjectStopsItAndEnablingPlaysOnAwakeAgain) {
    AudioSource& s = Source([](AudioSource& a) { a.clip = Clip("music", 2); });
    s.PlayOneShot(Clip("coin", 2));
    Step(10);
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Voices().empty());
    s.Play();
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "AudioSource on \"speaker\": cannot play while the source is disabled or its object inactive"));
    EXPECT_TRUE(Voices().empty());

    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    // Playback starts over from 0 instead of resuming at the ten frames reached before.
    EXPECT_FLOAT_EQ(s.time(), 0);
    s.sceneObject().SetActive(false);
    EXPECT_TRUE(Voices().empty());
    s.sceneObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying());

    // Shows that the restarts above came from playOnAwake and not from enabling as such.
    s.playOnAwake = false;
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_FALSE(s.isPlaying());

    // Destroying the source ends its voices as well.
    s.Play();
    // The source goes with its object, so s must not be used after this line.
    engine->DestroyImmediate(s.sceneObject());
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, PlayingWithoutAClipIsWarnedAndPlaysNothing) {
    AudioSource& s = Source();
    s.Play();
    s.PlayOneShot(nullptr);
    AudioSource::PlayClipAtPoint(*engine, nullptr, Vector3::Zero());
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(Voices().empty());
    // The null clip is turned down without leaving a temporary object behind.
    EXPECT_EQ(engine->Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, PlayClipAtPointPlaysThereAndRemovesItsObjectWhenDone) {
    engine->time.timeScale = 0;  // the temporary object lives in real time
    AudioSource::PlayClipAtPoint(*engine, Clip("announcement", 0.5f), {1, 2, 3}, 0.8f);
    ASSERT_NE(engine->Find("One shot audio"), nullptr);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].position(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(Voices()[0].spatialBlend(), 1);
    EXPECT_FLOAT_EQ(Voices()[0].volume(), 0.8f);

    Step(29);
    EXPECT_NE(engine->Find("One shot audio"), nullptr);
    Step(1);
    EXPECT_EQ(engine->Find("One shot audio"), nullptr);
    EXPECT_TRUE(Voices().empty());
}

// A trigger event of the physics step may be the first code to play a sound, so the mixer is added while
// the engine walks its systems.
class Announcer : public EngineSystem {
public:
    explicit Announcer(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
    void FixedStep(Engine& e, float) override {
        // The exchange returns the old value while setting the flag, so the first physics step
        // plays and later ones return early.
        if (std::exchange(played_, true)) return;
        AudioSource::PlayClipAtPoint(e, clip_, Vector3::Zero());
    }

private:
    std::shared_ptr<const AudioClip> clip_;
    bool played_ = false;
};

TEST_F(AudioSourceTest, TheMixerMayBeAddedWhileTheEngineRunsItsSystems) {
    // Voices() goes through AudioMixer::Of, so calling it before the step could add the mixer too
    // early for this test.
    engine->AddSystem<Announcer>(Clip("gate", 1));
    engine->AddSystem<EngineSystem>();  // one more for the walk to go on to after the addition
    Step(1, 0.04);                      // two physics steps
    EXPECT_EQ(Playing(), (Names{"gate"}));
}

TEST_F(AudioSourceTest, TheFirstEnabledListenerOnAnActiveObjectIsTheEars) {
    AudioListener& a = engine->CreateObject("a").AddComponent<AudioListener>();
    AudioListener& b = engine->CreateObject("b").AddComponent<AudioListener>();
    AudioMixer& mixer = AudioMixer::Of(*engine);
    // The listener is worked out on request: the answers below change with no Step in between.
    EXPECT_EQ(mixer.listener(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(mixer.listener(), &b);
    b.sceneObject().SetActive(false);
    EXPECT_EQ(mixer.listener(), nullptr);
}

}  // namespace
}  // namespace rc

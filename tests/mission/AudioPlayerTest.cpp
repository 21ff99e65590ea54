/*
 * Checks that AudioPlayer turns play requests into mixer voices, using real clips from the assets'
 * Sounds folder. Make puts two audio sources and the player on one object; one-shots are then
 * counted among the mixer's voices, while loops are read from the state of the loop source. A
 * request may carry a name or a clip, and in both cases the folder's clip is what plays. The
 * second fixture starts the engine with an empty Sounds folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mission/AudioPlayer.h"
#include "platform/scene/AudioMixer.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

class AudioPlayerTest : public testing::EngineFixture {
protected:
    // The sources do not play on awake, so a voice found in the mixer comes from a request. They
    // are made before the player, whose setup stores pointers to both.
    AudioPlayer& Make() {
        SceneObject& o = engine->CreateObject("Sounds");
        oneShot = &o.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
        loop = &o.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
        return o.AddComponent<AudioPlayer>([&](AudioPlayer& p) {
            p.oneShotSoundsSource = oneShot;
            p.loopSoundSource = loop;
            p.sources = {oneShot, loop};
        });
    }
    int OneShots() const {
        int n = 0;
        // Counts a voice only if it is a one-shot and belongs to the one-shot source, which leaves
        // loops out.
        for (const auto& v : AudioMixer::Of(*engine).Voices()) n += v.oneShot && v.source.Get() == oneShot;
        return n;
    }
    // Builds a clip that does not come from the folder: one second of silence, mono at 8000
    // samples a second, hence 8000 zero samples. Only its name can link it to a loaded clip.
    static std::shared_ptr<const AudioClip> Clip(const char* name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = 1;
        c->channels = 1;
        c->frequency = 8000;
        c->bitsPerSample = 16;
        c->samples.assign(8000, 0);
        return c;
    }
    AudioSource* oneShot = nullptr;
    AudioSource* loop = nullptr;
};

TEST_F(AudioPlayerTest, OneShotsComeFromTheSoundsFolderAndOverlap) {
    AudioPlayer& player = Make();
    // No frame has run yet: the instance is set and the clips can be found as soon as the
    // component is added.
    EXPECT_EQ(AudioPlayer::Instance.Get(), &player);
    for (const char* name : {"beep", "engine_start", "doors_open"})
        EXPECT_NE(player.Find(name), nullptr) << name;
    player.PlaySound("beep");
    player.PlaySound("beep");
    EXPECT_EQ(OneShots(), 2);
    // A clip given by the caller plays as the folder's clip of its name.
    player.PlaySound(Clip("beep"));
    // Stops the test here on a wrong count, because back() on an empty list would be undefined.
    ASSERT_EQ(OneShots(), 3);
    // The pointers must match: the newest voice holds the folder's clip and not the caller's
    // object.
    EXPECT_EQ(AudioMixer::Of(*engine).Voices().back().clip, player.Find("beep"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioPlayerTest, RequestsForUnknownOrMissingClipsWarnAndPlayNothing) {
    AudioPlayer& player = Make();
    struct Case {
        std::function<void()> request;
        const char* warning;
    } cases[] = {
        {[&] { player.PlaySound(std::string_view{}); }, "Audioclip not attached to script"},
        {[&] { player.PlaySound("no_such_sound"); }, "Can't find audioclip with name : no_such_sound"},
        {[&] { player.PlaySound(std::shared_ptr<const AudioClip>{}); }, "Audioclip not attached to script"},
        {[&] { player.PlaySound(Clip("outsider")); }, "Can't find audioclip with name : outsider"},
        {[&] { player.PlayLoopSound(nullptr); }, "Audioclip not attached to script"},
        {[&] { player.PlayLoopSound(Clip("outsider")); }, "Can't find audioclip with name : outsider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Cleared for each case, so the count of one warning belongs to this request alone.
        log.Clear();
        c.request();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(AudioMixer::Of(*engine).Voices().empty());
    }
}

TEST_F(AudioPlayerTest, OneLoopAtATimeUntilStoppedAndMuteReachesEverySource) {
    AudioPlayer& player = Make();
    player.PlayLoopSound(player.Find("engine"));
    player.PlayLoopSound(player.Find("beep"));  // another loop does not replace the current one
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(loop->clip, player.Find("engine"));
    player.StopLoopSound();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(loop->loop);
    EXPECT_EQ(loop->clip, nullptr);
    // Accepted because StopLoopSound freed the source; before that, the second loop was ignored.
    // The outside clip is again exchanged for the folder's own.
    player.PlayLoopSound(Clip("beep"));
    EXPECT_EQ(loop->clip, player.Find("beep"));

    player.MuteSounds(true);
    EXPECT_TRUE(oneShot->mute && loop->mute);
    player.MuteSounds(false);
    EXPECT_FALSE(oneShot->mute || loop->mute);
}

class EmptySoundsTest : public AudioPlayerTest {
protected:
    // The folder and the option are prepared before the base SetUp, so the engine starts with the
    // empty assets.
    void SetUp() override {
        assets = rc::testing::ScratchDir() / "rocketcity-empty-assets";
        std::filesystem::create_directories(assets / "Sounds");
        options.assetsPath = assets;
        AudioPlayerTest::SetUp();
    }
    void TearDown() override {
        // The engine goes down first, and only then is its assets folder deleted.
        AudioPlayerTest::TearDown();
        std::filesystem::remove_all(assets);
    }
    std::filesystem::path assets;
};

TEST_F(EmptySoundsTest, AnEmptyFolderLeavesAPlayerThatWarnsOnEveryRequest) {
    AudioPlayer& player = Make();
    // The warning is there without a Step, so the folder is looked at while the component is being
    // added.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't find sounds in dir _assets/Resources/Sounds_!"));
    EXPECT_EQ(player.soundCount(), 0u);
    player.PlaySound("beep");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't find audioclip with name : beep"));
}

}  // namespace
}  // namespace rc

/*
 * Loads small scenes built in code and checks when the swap happens, what survives it and how long
 * loading lasts. SceneTest registers a menu and a level and starts each test in the menu. Both
 * scenes create a Keeper, so each load after the first brings a second one that has to give way.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace rc {
namespace {

// Keeps the first instance across loads; a later copy removes its own object.
struct Keeper : Component, Singleton<Keeper> {
    // Destroy takes effect at the end of a frame, so for a while two Keepers exist. Instance goes
    // on pointing to the first, because a later copy doesn't assign it.
    void Awake() override {
        engine().DontDestroyOnLoad(sceneObject());
        if (Instance)
            engine().Destroy(sceneObject());
        else
            Instance = this;
    }
};

struct Marker : Component {};

void BuildMenu(Engine& e) {
    e.CreateObject("Menu").AddComponent<Marker>();
    e.CreateObject("Keeper").AddComponent<Keeper>();
}
void BuildLevel(Engine& e) {
    e.CreateObject("Level").AddComponent<Marker>();
    e.CreateObject("Keeper").AddComponent<Keeper>();
}

const SceneRegistry& Scenes() {
    // Static because the engine options hold a pointer to it, so it has to outlive the engine of
    // each test.
    static const SceneRegistry r = [] {
        SceneRegistry s;
        s.Add({"menu", 0, BuildMenu, ""});
        s.Add({"level", 1, BuildLevel, ""});
        return s;
    }();
    return r;
}

class SceneTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        // The options are set before the base SetUp, which creates the engine from them.
        options.scenes = &Scenes();
        options.loadTime = 0.5;
        EngineFixture::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("menu"));
    }
};

TEST_F(SceneTest, RegistryRefusesTakenNamesAndIndices) {
    SceneRegistry r;
    EXPECT_TRUE(r.Add({"a", 0, BuildMenu, ""}));
    EXPECT_FALSE(r.Add({"a", 1, BuildMenu, ""}));
    EXPECT_FALSE(r.Add({"b", 0, BuildMenu, ""}));
    // A refused entry must leave the one already there untouched.
    EXPECT_EQ(r.Find(0)->name, "a");
}

TEST_F(SceneTest, LoadSceneSwapsAtTheEndOfTheFrameAndSurvivorsStay) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded scene menu"));
    Ref<Keeper> keeper = Keeper::Instance;
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(engine->LoadScene(1));
    EXPECT_NE(engine->Find("Menu"), nullptr);  // still this frame's scene
    Step();
    EXPECT_EQ(engine->Find("Menu"), nullptr);
    EXPECT_NE(engine->Find("Level"), nullptr);
    EXPECT_EQ(engine->activeSceneName(), "level");
    Step();  // the second Keeper destroyed its own object at the end of the frame
    EXPECT_EQ(engine->FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(Keeper::Instance.Get(), keeper.Get());
    EXPECT_FALSE(engine->LoadScene("nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene is named \"nowhere\""));
}

TEST_F(SceneTest, AsyncLoadRaisesTheLoadingFlagForTheLoadTime) {
    auto op = engine->LoadSceneAsync("level");
    int loadingFrames = 0;
    // The limit on frames keeps a load that doesn't finish from hanging the test.
    while (!op->isDone && loadingFrames < 1000) {
        EXPECT_TRUE(engine->isLoading());
        EXPECT_NE(engine->Find("Menu"), nullptr);
        Step();
        ++loadingFrames;
    }
    EXPECT_FALSE(engine->isLoading());
    EXPECT_NE(engine->Find("Level"), nullptr);
    EXPECT_EQ(loadingFrames, 30);  // 0.5 s at 60 frames a second

    // Even a load time of 0 is seen as loading for one frame.
    struct Watcher : Component {
        int framesLoading = 0;
        void Update() override { framesLoading += engine().isLoading(); }
    };
    engine.reset();
    options.loadTime = 0;
    // Calls the base version, since SceneTest's own SetUp would set the load time back to 0.5. The
    // old engine is released first.
    EngineFixture::SetUp();
    engine->LoadSceneNow("menu");
    Watcher& w = engine->CreateObject("watcher").AddComponent<Watcher>();
    // The watcher has to outlive the swap so that its count can be read afterwards.
    engine->DontDestroyOnLoad(w.sceneObject());
    Step();
    op = engine->LoadSceneAsync("level");
    // Three frames, of which just one may see the flag: a zero load time neither skips loading nor
    // stretches it.
    Step(3);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(w.framesLoading, 1);
}

}  // namespace
}  // namespace rc

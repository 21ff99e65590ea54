#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/Engine.h"
#include "scenes/GameScenes.h"
#include "station/ActivateOnCollision.h"

namespace rc {
namespace {

int HitsPlayed(Engine& engine, const SceneObject& prop) {
    int n = 0;
    for (const AudioMixer::Voice& v : AudioMixer::Of(engine).Voices())
        n += v.oneShot && v.source && &v.source->sceneObject() == &prop;
    return n;
}

// The walking player heads for the crate on the crossing: its capsule wakes the crate from the crate's
// trigger sphere, then pushes it along (the crate is too tall to step onto), which is a hit: a clip plays
// and the crate is gone 5 s later.
TEST(DemoPropsTest, TheWalkingPlayerWakesACrateHitsItAndTheCrateGoesFiveSecondsLater) {
    constexpr double kStep = 1.0 / 60;
    LogCapture log;
    Engine::Options options;
    options.scenes = &GameScenes();
    Engine engine(options);
    ASSERT_TRUE(engine.LoadSceneNow("demo"));
    SceneObject* player = engine.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->transform().SetPosition({12.5f, 0, 0});
    player->transform().SetEulerAngles({0, -90, 0});  // facing the crate, 2.5 west
    SceneObject* crate = engine.Find("Crate1");
    ASSERT_NE(crate, nullptr);
    const Ref<SceneObject> watched(*crate);
    auto* prop = crate->GetComponent<ActivateOnCollision>();
    auto* body = crate->GetComponent<Rigidbody>();
    engine.Step(kStep);
    ASSERT_TRUE(prop->triggerCol);
    ASSERT_TRUE(body->isKinematic);

    engine.input.PressKey("W");
    double firstHit = -1;
    float highest = 0;
    while (watched && engine.time.time < 12) {
        engine.Step(kStep);
        highest = std::max(highest, player->transform().position().y);
        if (firstHit < 0 && watched && prop->doomed()) {
            firstHit = engine.time.time;
            EXPECT_FALSE(body->isKinematic);
            EXPECT_FALSE(prop->triggerCol);
            EXPECT_EQ(HitsPlayed(engine, *crate), 1);
        }
    }
    ASSERT_GT(firstHit, 0) << "the crate was never hit";
    EXPECT_LT(firstHit, 1.5);  // 2.5 at 3 per second, less the reach of the sphere
    EXPECT_FALSE(watched);
    EXPECT_NEAR(engine.time.time, firstHit + 5, 0.05);
    EXPECT_LT(highest, 0.1f);  // walked the floor, never over the crate
    EXPECT_EQ(engine.uncaughtErrors(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace rc

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "scenes/GameScenes.h"
#include "station/Train1.h"

namespace rc {
namespace {

// Hours on the platform: train after train stops, leaves and is reset, and the scene must not grow.
TEST(DemoSoakTest, HoursOfTrainsOnThePlatformKeepTheSceneTheSameSize) {
    constexpr double kStep = 0.25;  // a coarse frame: about twelve physics steps each
    constexpr double kHours = 2;
    LogCapture log;
    Engine::Options options;
    options.scenes = &GameScenes();
    Engine engine(options);
    ASSERT_TRUE(engine.LoadSceneNow("demo"));
    SceneObject* player = engine.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->transform().SetPosition({5, 0, 12});

    const Ref<Train1> train(engine.FindObjectOfType<Train1>());
    ASSERT_TRUE(train);
    int stops = 0;
    bool wasStopped = false;
    std::size_t fewest = SIZE_MAX, most = 0;
    for (long long frame = 0; frame < static_cast<long long>(kHours * 3600 / kStep); ++frame) {
        engine.Step(kStep);
        ASSERT_TRUE(train);
        if (train->trainStopped && !wasStopped) {
            ++stops;
            const std::size_t objects = engine.AllObjects().size();
            fewest = std::min(fewest, objects);
            most = std::max(most, objects);
        }
        wasStopped = train->trainStopped;
    }
    // One cycle takes about 0.99 × 30 + 20 + 10 + 19.8 s.
    EXPECT_GE(stops, static_cast<int>(kHours * 3600 / 80));
    EXPECT_LE(most - fewest, 2u) << fewest << " to " << most << " objects";
    EXPECT_EQ(engine.uncaughtErrors(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(player->transform().position().z, 12);  // nobody moved the player; nothing fell
}

}  // namespace
}  // namespace rc

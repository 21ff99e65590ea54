#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class ParticleSystemTest : public testing::EngineFixture {
protected:
    ParticleSystem& System(const char* name, Transform* parent,
                           const std::function<void(ParticleSystem&)>& configure) {
        return engine->CreateObject(name, parent).AddComponent<ParticleSystem>(configure);
    }
};

TEST_F(ParticleSystemTest, SimulateWithoutRestartMovesTheSystemAndItsChildrenWhileTimeIsFrozen) {
    engine->time.timeScale = 0;
    ParticleSystem& smoke = System("smoke", nullptr, [](ParticleSystem& p) {
        p.emissionRate = 10;
        p.startLifetime = 1;
        p.seed = 1;
    });
    ParticleSystem& sparks = System("sparks", &smoke.transform(), [](ParticleSystem& p) {
        p.emissionRate = 20;
        p.startLifetime = 1;
        p.seed = 2;
    });
    Step(30);
    EXPECT_EQ(smoke.particleCount(), 0);  // normal playback stands still
    EXPECT_TRUE(smoke.isPlaying());

    for (int i = 0; i < 30; ++i) {
        Step();
        smoke.Simulate(engine->time.unscaledDeltaTime, true, false);
    }
    EXPECT_EQ(smoke.particleCount(), 5);
    EXPECT_EQ(sparks.particleCount(), 10);
    // The first particle, born at 0.1 s, has flown 0.4 s at 5 units/s within 25 degrees of up.
    EXPECT_GT(smoke.particles().front().position.y, 0.4f * 5 * 0.9f);
    EXPECT_NEAR(smoke.particles().front().age, 0.4f, 1e-5);

    // Without children the child stays put; with restart the system starts over.
    smoke.Simulate(0.5f, false, false);
    EXPECT_EQ(smoke.particleCount(), 10);
    EXPECT_EQ(sparks.particleCount(), 10);
    smoke.Simulate(0.25f);
    EXPECT_EQ(smoke.particleCount(), 2);
    EXPECT_EQ(sparks.particleCount(), 5);
    EXPECT_TRUE(smoke.isPlaying());

    // Once time runs again normal playback carries on.
    engine->time.timeScale = 1;
    Step(15);
    EXPECT_EQ(smoke.particleCount(), 5);
}

TEST_F(ParticleSystemTest, ParticlesAreTheSameForTheSameSeed) {
    auto configure = [](uint32_t seed, int max) {
        return [=](ParticleSystem& p) {
            p.emissionRate = 50;
            p.startLifetime = 0.51f;
            p.gravityModifier = 1;
            p.seed = seed;
            p.maxParticles = max;
        };
    };
    ParticleSystem& a = System("a", nullptr, configure(7, 1000));
    ParticleSystem& b = System("b", nullptr, configure(7, 1000));
    ParticleSystem& c = System("c", nullptr, configure(8, 1000));
    ParticleSystem& capped = System("capped", nullptr, configure(7, 10));
    Step(90);  // 1.5 s: the births after 0.99 s live
    EXPECT_EQ(a.particleCount(), 26);
    ASSERT_EQ(b.particleCount(), 26);
    EXPECT_EQ(c.particleCount(), 26);
    EXPECT_EQ(capped.particleCount(), 10);
    bool anyDifferent = false;
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        anyDifferent |= !(a.particles()[i].position == c.particles()[i].position);
    }
    EXPECT_TRUE(anyDifferent);

    // Every start replays the seed's sequence.
    a.Stop(true, true);
    a.Play();
    a.Simulate(0.5f, true, false);
    b.Simulate(0.5f, true, true);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    EXPECT_EQ(a.particles().back().position, b.particles().back().position);
}

TEST_F(ParticleSystemTest, ACycleEndsWithItsLastParticleAndStopOrPauseHoldEmission) {
    ParticleSystem& burst = System("burst", nullptr, [](ParticleSystem& p) {
        p.loop = false;
        p.duration = 0.5f;
        p.startLifetime = 1;
    });
    ParticleSystem& steady = System("steady", nullptr, [](ParticleSystem& p) { p.startLifetime = 1; });
    Step(45);
    EXPECT_EQ(burst.particleCount(), 5);
    EXPECT_FALSE(burst.isEmitting());
    EXPECT_TRUE(burst.isPlaying());
    Step(46);  // the particle born at 0.5 s dies at 1.5 s
    EXPECT_EQ(burst.particleCount(), 0);
    EXPECT_FALSE(burst.isPlaying());

    steady.Pause();
    const Vector3 held = steady.particles().front().position;
    Step(30);
    EXPECT_EQ(steady.particleCount(), 10);
    EXPECT_EQ(steady.particles().front().position, held);
    steady.Play();
    steady.Stop();  // particles live on without new ones
    EXPECT_FALSE(steady.isPlaying());
    Step(30);
    EXPECT_EQ(steady.particleCount(), 5);
    Step(30);
    EXPECT_EQ(steady.particleCount(), 0);

    steady.Play();
    Step(30);
    steady.sceneObject().SetActive(false);  // switched off: nothing left
    EXPECT_EQ(steady.particleCount(), 0);
}

// A world-space system leaves its particles where they were emitted when its object moves away (and
// starts them along the object's turned up axis); a local one carries them along.
TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    for (const bool world : {false, true}) {
        ParticleSystem& p = System("exhaust", nullptr, [world](ParticleSystem& s) {
            s.emissionRate = 10;
            s.startLifetime = 10;
            s.startSpeed = 10;
            s.seed = 3;
            s.worldSpace = world;
        });
        p.transform().SetPosition({0, 0, 0});
        p.transform().SetLocalEulerAngles({90, 0, 0});  // local up is the world's forward
        for (int i = 0; i < 60 && p.particleCount() == 0; ++i) Step();
        Step(3);  // one particle, 0.05 s on its way
        ASSERT_EQ(p.particleCount(), 1) << world;
        const Vector3 before = p.particles()[0].position;
        p.transform().SetPosition({100, 0, 0});
        Step();
        const Vector3 after = p.particles()[0].position;
        if (world) {
            EXPECT_LT(before.x, 1.0f);  // emitted at the old place
            EXPECT_LT(after.x, 1.0f);   // and left there
            EXPECT_GT(before.z, 0.3f);  // moving along the turned axis
        } else {
            EXPECT_GT(before.y, 0.3f);  // local: up the object's own axis
        }
        engine->DestroyImmediate(p.sceneObject());
    }
}

}  // namespace
}  // namespace rc

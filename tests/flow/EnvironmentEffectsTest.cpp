/*
 * Steps a small scene frame by frame and checks what underwater fog and sky, fog zones, unscaled
 * particles and camera shake do to it. The fixture's helpers place the objects; tests then move
 * transforms and step, or call the trigger handler directly. Underwater and the fog zones write to
 * the same RenderSettings, so the tests that depend on a starting look set it before the component
 * can act, and read the result from there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flow/CameraShake.h"
#include "flow/FogTrigger.h"
#include "flow/ParticleNoTimeScale.h"
#include "flow/Underwater.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Compares channel by channel, so a failure shows which one is off, with `what` telling apart
// several colours checked in one test.
void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

class EnvironmentEffectsTest : public testing::EngineFixture {
protected:
    RenderSettings& Look() { return RenderSettings::Of(*engine); }
    Camera& MainCamera() {
        SceneObject& o = engine->CreateObject("Main Camera");
        o.tag = "MainCamera";
        return o.AddComponent<Camera>();
    }
    // The box reaches one unit each way from `at`, so the default zone covers -1 to 1 on each
    // axis. The renderer is there for the test that expects it to be hidden.
    FogTrigger& Zone(const char* name, Vector3 at = {0, 0, 0}) {
        SceneObject& o = engine->CreateObject(name);
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.isTrigger = true;
            b.size = {2, 2, 2};
        });
        o.AddComponent<MeshRenderer>();
        return o.AddComponent<FogTrigger>();
    }
    // Kinematic, so gravity and forces leave the body where a test puts it. The default place, 50
    // units along x, is clear of the zones at 0 and 10. The collider is returned because that is
    // what OnTriggerEnter takes.
    Collider& Body(const char* tag, Vector3 at = {50, 0, 0}) {
        SceneObject& o = engine->CreateObject(std::string(tag) + "Body");
        o.tag = tag;
        o.transform().localPosition = at;
        o.AddComponent<Rigidbody>().isKinematic = true;
        return o.AddComponent<SphereCollider>();
    }
};

TEST_F(EnvironmentEffectsTest, UnderwaterCountsTheWaterLevelItselfAsAbove) {
    const struct {
        float y;
        bool under;
    } cases[] = {{7.0f, false}, {6.999f, true}, {-20.0f, true}, {7.001f, false}};
    for (const auto& c : cases) {
        SceneObject& diver = engine->CreateObject("Diver");
        diver.transform().localPosition = {0, c.y, 0};
        Underwater& water = diver.AddComponent<Underwater>();
        Step();
        EXPECT_EQ(water.isUnderwater(), c.under) << c.y;
        EXPECT_EQ(Look().fog, c.under) << c.y;
        // The render settings outlive the diver. With fog left on by the -20 case, the diver at
        // 7.001 would start above water, change nothing, and fail its check for no fog.
        engine->DestroyImmediate(diver);
        Look().fog = false;
    }
}

TEST_F(EnvironmentEffectsTest, DivingAndSurfacingRestoreTheFogFoundAtStartAndTheDefaultSky) {
    Camera& camera = MainCamera();
    // Set before the component is added, because the fog found at its start is what surfacing
    // brings back.
    Look().fog = false;
    Look().fogColor = {0.2f, 0.3f, 0.4f, 1};
    Look().fogDensity = 0.015f;
    auto sky = std::make_shared<Material>("Skybox");
    auto otherSky = std::make_shared<Material>("Skybox");
    Look().skybox = otherSky;
    SceneObject& diver = engine->CreateObject("Diver");
    diver.transform().localPosition = {0, 10, 0};
    diver.AddComponent<Underwater>().defaultSkybox = sky;
    Step();
    ExpectColor(camera.backgroundColor, {0, 0.4f, 0.7f, 1}, "background");
    EXPECT_FALSE(Look().fog);
    EXPECT_EQ(Look().skybox, otherSky);  // above water from the start: nothing changes

    diver.transform().localPosition = {0, 2, 0};
    Step();
    EXPECT_TRUE(Look().fog);
    ExpectColor(Look().fogColor, {0, 0.4f, 0.7f, 0.6f}, "underwater fog");
    EXPECT_FLOAT_EQ(Look().fogDensity, 0.04f);
    EXPECT_EQ(Look().skybox, nullptr);
    // Between crossings the fog is left to others.
    Look().fogDensity = 0.3f;
    Step();
    EXPECT_FLOAT_EQ(Look().fogDensity, 0.3f);

    // Exactly 7 already counts as surfaced. The density of 0.3 set during the dive is dropped for
    // the 0.015 found at the start.
    diver.transform().localPosition = {0, 7, 0};
    Step();
    EXPECT_FALSE(Look().fog);
    ExpectColor(Look().fogColor, {0.2f, 0.3f, 0.4f, 1}, "restored fog");
    EXPECT_FLOAT_EQ(Look().fogDensity, 0.015f);
    // The sky comes from defaultSkybox, not from the otherSky that was showing before the dive.
    EXPECT_EQ(Look().skybox, sky);
}

TEST_F(EnvironmentEffectsTest, OnlyThePlayerStartsAFadeAndOnlyTheTriggerEnteredLastFades) {
    FogTrigger& a = Zone("A");
    FogTrigger& b = Zone("B", {10, 0, 0});
    Collider& player = Body("Player");
    Collider& stranger = Body("Untagged");
    a.OnTriggerEnter(stranger);
    EXPECT_FALSE(a.isColorChange);

    const struct {
        FogTrigger* entered;
        bool aFades, bFades;
    } steps[] = {{&a, true, false}, {&b, false, true}, {&a, true, false}, {&a, true, false}};
    // Entering a zone makes it the shared activeTrigger and ends the other zone's fade. The last
    // step enters `a` twice running, which must leave its own fade on.
    for (const auto& s : steps) {
        s.entered->OnTriggerEnter(player);
        EXPECT_EQ(FogTrigger::activeTrigger.Get(), s.entered);
        EXPECT_EQ(a.isColorChange, s.aFades);
        EXPECT_EQ(b.isColorChange, s.bFades);
    }
    a.StopUpdateFog();
    EXPECT_FALSE(a.isColorChange);
}

// Here the physics has to report the entry, whereas the other fog tests call OnTriggerEnter
// themselves.
TEST_F(EnvironmentEffectsTest, APlayerMovingIntoTheVolumeStartsItsFadeAndItsRendererIsHidden) {
    FogTrigger& zone = Zone("Zone");
    Collider& player = Body("Player");
    Step();
    EXPECT_FALSE(zone.GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(zone.isColorChange);
    player.transform().localPosition = {0, 0, 0};
    Step(3);
    EXPECT_TRUE(zone.isColorChange);
    EXPECT_EQ(FogTrigger::activeTrigger.Get(), &zone);
}

// Each frame closes 1/60 of the gap to the zone's density of 0.01, and the fade ends when the
// density is at most 0.0105. Starting from 0.02, frame 178 gives about 0.010502, still too far,
// and frame 179 about 0.010494, which ends it.
TEST_F(EnvironmentEffectsTest, TheFadeStopsOnceTheDensityIsWithinFivePercentOfTheTarget) {
    FogTrigger& zone = Zone("Zone");
    zone.fogColor = {1, 0, 0, 0.5f};
    Look().fogColor = {0, 0, 1, 1};
    Look().fogDensity = 0.02f;
    zone.OnTriggerEnter(Body("Player"));
    float previous = Look().fogDensity;
    int frames = 0;
    // The cap makes a fade that never ends fail the test instead of hanging it. `previous` keeps
    // the density from before the last step, to show that the fade ended on the first frame inside
    // the limit and not later.
    while (zone.isColorChange && frames < 1000) {
        previous = Look().fogDensity;
        Step();
        ++frames;
    }
    EXPECT_FALSE(zone.isColorChange);
    EXPECT_GT(previous, 0.0105f);
    EXPECT_LE(Look().fogDensity, 0.0105f);
    EXPECT_GT(Look().fogDensity, 0.01f);
    EXPECT_EQ(frames, 179);  // 0.01 + 0.01 × (59/60)^n first reaches 0.0105 at n = 179
    const Color c = Look().fogColor;
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.b, 0.1f);
    // The density rests slightly above the target, because the fade ends without snapping to it.
    const float stopped = Look().fogDensity;
    Step(10);
    EXPECT_FLOAT_EQ(Look().fogDensity, stopped);
}

// A gap of zero is treated differently from a gap within five percent: it does not end the fade,
// so the colour goes on changing while the density stays put.
TEST_F(EnvironmentEffectsTest, ADensityExactlyAtTheTargetKeepsTheFadeMovingTheColour) {
    FogTrigger& zone = Zone("Zone");
    Look().fogDensity = 0.01f;
    Look().fogColor = {1, 1, 1, 1};
    zone.OnTriggerEnter(Body("Player"));
    Step(30);
    EXPECT_TRUE(zone.isColorChange);
    EXPECT_FLOAT_EQ(Look().fogDensity, 0.01f);
    EXPECT_LT(Look().fogColor.r, 0.7f);
}

TEST_F(EnvironmentEffectsTest, ParticlesFollowRealTimeOnlyWhileTheGameIsFrozen) {
    auto make = [&](const char* name, bool keepMoving) -> ParticleSystem& {
        SceneObject& o = engine->CreateObject(name);
        ParticleSystem& p = o.AddComponent<ParticleSystem>([](ParticleSystem& s) {
            // Both systems get the same rate and seed, so their counts can be compared directly
            // while time runs.
            s.emissionRate = 20;
            s.seed = 5;
        });
        o.AddComponent<ParticleSystemRenderer>();
        if (keepMoving) o.AddComponent<ParticleNoTimeScale>();
        return p;
    };
    ParticleSystem& free = make("Free", true);
    ParticleSystem& plain = make("Plain", false);
    // Checked before any frame is stepped, so the order must already be set once the components
    // are added.
    EXPECT_EQ(free.GetComponent<ParticleSystemRenderer>()->sortingOrder, 1);

    Step(30);  // running time: both play alike
    EXPECT_EQ(free.particleCount(), plain.particleCount());
    EXPECT_DOUBLE_EQ(free.cycleTime(), plain.cycleTime());
    ASSERT_GT(free.particleCount(), 0);

    engine->time.timeScale = 0;
    const int frozenCount = plain.particleCount();
    const double freeCycle = free.cycleTime();
    // Thirty frames are half a second of real time. With timeScale at 0 the plain system stands
    // still, while the other moves its cycle on by 0.5 and keeps emitting at 20 a second.
    Step(30);
    EXPECT_EQ(plain.particleCount(), frozenCount);
    EXPECT_NEAR(free.cycleTime(), freeCycle + 0.5, 1e-6);
    EXPECT_GT(free.particleCount(), frozenCount);
}

TEST_F(EnvironmentEffectsTest, CameraShakeStaysWithinItsAmountOfWhereItWasEnabled) {
    SceneObject& o = engine->CreateObject("Shaky");
    o.transform().localPosition = {1, 2, 3};
    CameraShake& shake = o.AddComponent<CameraShake>();
    shake.shakeAmount = 0.5f;
    std::vector<Vector3> seen;
    for (int frame = 0; frame < 50; ++frame) {
        Step();
        seen.push_back(o.transform().localPosition);
        EXPECT_LE(Vector3::Distance(seen.back(), {1, 2, 3}), 0.5f + 1e-5f);
    }
    // Two frames in a row must differ, or a camera that never moved would pass the distance check.
    EXPECT_NE(seen[0], seen[1]);
    // Disabled, it leaves the camera where it is; enabled again, it shakes around that spot.
    shake.SetEnabled(false);
    const Vector3 last = o.transform().localPosition;
    Step(5);
    EXPECT_EQ(o.transform().localPosition, last);
    shake.SetEnabled(true);
    Step();
    // The distance is now measured from `last`, which may itself be 0.5 from {1, 2, 3}. Switching
    // the shake off and on can therefore move the camera's centre, here to as much as 1 unit from
    // the first spot after this step.
    EXPECT_LE(Vector3::Distance(o.transform().localPosition, last), 0.5f + 1e-5f);
}

}  // namespace
}  // namespace rc

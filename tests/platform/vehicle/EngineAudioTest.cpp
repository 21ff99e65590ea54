/*
 * Checks the engine sound's gear and pitch against a truck whose speed is set by hand. Before a
 * test body runs, a truck is set on flat ground and left to settle; the cases then hold a speed,
 * step one frame and read the result. The last case uses a bare object with no truck behind it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "VehicleTestScene.h"
#include "platform/scene/AudioSource.h"

namespace rc {
namespace {

class EngineAudioTest : public testing::VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        FlatGround();
        truck = &MakeTruck({0, kRideHeight, 0});
        audio = truck->GetComponent<EngineAudio>();
        Seconds(0.5f);
    }
    // The gear and pitch one frame after the speed is held at `kmh`.
    void At(float kmh) {
        truck->HoldSpeed(kmh);
        StepFixed();
    }
    VehicleController* truck = nullptr;
    EngineAudio* audio = nullptr;
};

// Shift points 0.2, 0.4, 0.6, 0.8 of 100 km/h, 0.04 of hysteresis: up past a point, down only 4 km/h below.
TEST_F(EngineAudioTest, TheGearFollowsTheSpeedAndHoldsAroundAShiftPoint) {
    // Row order matters, since each row starts in the gear the last one left. 19 keeps gear 1
    // because it is above 20 - 4 = 16, while 19.9 keeps gear 0 because it has not passed 20.
    const struct {
        float kmh;
        int gear;
    } steps[] = {{10, 0}, {20, 0}, {21, 1}, {19, 1}, {16.5f, 1}, {15.5f, 0}, {19.9f, 0}, {45, 2},
                 {99, 4}, {77, 4}, {75, 3}, {57, 3}, {30, 1},    {-10, 0},   {0, 0}};
    for (const auto& s : steps) {
        At(s.kmh);
        EXPECT_EQ(audio->gear(), s.gear) << "at " << s.kmh << " km/h";
    }
}

TEST_F(EngineAudioTest, TheEngineSoundLoopsWithAPitchThatFollowsTheRevsWithinTheGear) {
    AudioSource* source = audio->source();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name, "engine");
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    const struct {
        float kmh;
        float pitch;
    } cases[] = {{0, 0.8f}, {10, 1.4f}, {30, 1.4f}, {39, 1.94f}, {41, 0.86f}, {90, 1.4f}, {-12.5f, 1.4f}};
    for (const auto& c : cases) {
        At(c.kmh);
        EXPECT_NEAR(source->pitch, c.pitch, 1e-4f) << "at " << c.kmh << " km/h";
    }
}

TEST_F(EngineAudioTest, ShiftPointsThatDoNotRiseWithinTheTopSpeedAreDroppedWithAWarning) {
    // 0.3 falls below 0.5, 1.5 exceeds 1 and NAN has no order, so 0.5 and 0.7 remain.
    audio->gearRatios = {0.5f, 0.3f, 1.5f, NAN, 0.7f};
    At(60);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "EngineAudio on \"Truck\": gearRatios must rise within 0..1 (fractions "
                             "of top speed); using [0.5, 0.7]"));
    EXPECT_EQ(audio->gear(), 1);
    At(80);
    EXPECT_EQ(audio->gear(), 2);
    // Still one after a second frame: the warning does not repeat.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(EngineAudioTest, WithoutAVehicleItStaysInFirstGearAtIdle) {
    SceneObject& o = engine->CreateObject("Radio");
    EngineAudio& lone = o.AddComponent<EngineAudio>();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "EngineAudio on \"Radio\" needs a VehicleController on its object; it "
                             "stays in first gear"));
    StepFixed(3);
    EXPECT_EQ(lone.gear(), 0);
    EXPECT_EQ(lone.source()->pitch, lone.idlePitch);
}

}  // namespace
}  // namespace rc

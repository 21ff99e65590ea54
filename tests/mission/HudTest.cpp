/*
 * Covers the mission's on-screen parts: speedometer needle, gear label, camera choice by screen
 * shape, control panels, lever image, steering wheel and the settings holder that outlives a
 * scene. Most tests build the mission without opening it and call the interface directly. The
 * steering tests have to go further, opening the scene and starting the engine first, because the
 * wheel follows the real front-wheel angle. The settings tests use no mission at all but a
 * registry with two small scenes.
 */
#include <gtest/gtest.h>

#include "mission/CheckAspectRatio.h"
#include "mission/ControlsChooser.h"
#include "mission/GameSettings.h"
#include "mission/Lever.h"
#include "mission/MissionFixture.h"
#include "mission/Rudder.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/SceneRegistry.h"

namespace rc {
namespace {

class HudTest : public testing::MissionFixture {};

// With the pair 132, -132 the angle is 132 - 3 * speed, held between the two: speed 10 gives 102,
// 88 gives exactly -132, and 100 would give -168 but stops at -132. A negative speed stays at 132.
// With the pair turned round the needle rests at 132 for each speed tried.
TEST_F(HudTest, TheNeedleTurnsThreeDegreesPerUnitWithinItsPair) {
    Build({});
    struct Case {
        Vector2 angles;
        float speed;
        float angle;
    } cases[] = {{{132, -132}, 0, 132},  {{132, -132}, 10, 102},  {{132, -132}, 100, -132},
                 {{132, -132}, -5, 132}, {{132, -132}, 88, -132}, {{-132, 132}, 0, 132},
                 {{-132, 132}, 50, 132}, {{-132, 132}, -50, 132}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pair " << c.angles.x << "," << c.angles.y << " speed " << c.speed);
        ui->speedometerAngles = c.angles;
        ui->UpdateSpeedometer(c.speed);
        EXPECT_FLOAT_EQ(ui->needleRotation().z, c.angle);
        // The angle between two rotations is compared instead of their components, since a
        // quaternion and its negative stand for the same rotation.
        EXPECT_LT(Quaternion::Angle(ui->speedometerSprite->localRotation, Quaternion::Euler(0, 0, c.angle)),
                  0.01f);
    }
}

// The gear index counts from zero, so 2 reads "3". Reverse starts below -0.5, and -0.5 itself
// still shows the gear; on the other side park ends at 0.5, where 0.49 is still "P".
TEST_F(HudTest, TheGearLabelShowsReverseParkOrTheGearAroundTheStep) {
    Build({});
    struct Case {
        float speed;
        const char* text;
    } cases[] = {{-0.5f, "3"}, {-0.6f, "R"}, {-30, "R"}, {0, "P"}, {0.49f, "P"}, {0.5f, "3"}, {40, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ui->UpdateGearLabel(2, c.speed);
        EXPECT_EQ(ui->gearLabel->text, c.text);
    }
}

// The ratios are 1.6, about 1.78, about 1.33 and 0.625, so the switch between the cameras lies
// somewhere from 1.33 to 1.6.
TEST_F(HudTest, TheAspectRatioPicksTheCamera) {
    struct Case {
        int width, height;
        bool wide;
    } cases[] = {{1280, 800, true}, {1920, 1080, true}, {1024, 768, false}, {800, 1280, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        // The screen size is set before the component exists, so it is there whenever the
        // component first reads it.
        engine->screen.width = c.width;
        engine->screen.height = c.height;
        SceneObject& hd = engine->CreateObject("CameraHD");
        SceneObject& tablet = engine->CreateObject("CameraTablet");
        SceneObject& o = engine->CreateObject("Cameras");
        o.AddComponent<CheckAspectRatio>([&](CheckAspectRatio& a) {
            a.CameraHD = &hd;
            a.CameraTablet = &tablet;
        });
        Step();
        EXPECT_EQ(hd.activeSelf(), c.wide);
        EXPECT_EQ(tablet.activeSelf(), !c.wide);
        EXPECT_FLOAT_EQ(o.GetComponent<CheckAspectRatio>()->ratio(),
                        static_cast<float>(c.width) / static_cast<float>(c.height));
        for (SceneObject* x : {&hd, &tablet, &o}) engine->DestroyImmediate(*x);
    }
}

TEST_F(HudTest, ThePanelsSwitchAndTheChooserRecordsTheScheme) {
    Build({});
    SceneObject& chooserPanel = engine->CreateObject("Chooser");
    SceneObject& simple = engine->CreateObject("Simple");
    SceneObject& tilt = engine->CreateObject("Tilt");
    // These three references are what the panel calls act on, so they are set before the first
    // call.
    ui->controlsContainer = &chooserPanel;
    ui->simpleControls = &simple;
    ui->accelerometerControls = &tilt;
    SceneObject& settingsObject = engine->CreateObject("Settings");
    GameSettings& settings = settingsObject.AddComponent<GameSettings>();
    ControlsChooser& chooser = chooserPanel.AddComponent<ControlsChooser>();
    chooser.controlsContainer = &chooserPanel;

    // The work is split: the interface switches the panels, the chooser records the scheme in
    // GameSettings. Both are called, and neither is handed the settings object.
    ui->SelectAcceleration();
    chooser.SelectAcceleration();
    EXPECT_FALSE(simple.activeSelf());
    EXPECT_TRUE(tilt.activeSelf());
    EXPECT_EQ(settings.controlsType, ControlsType::Accelerometer);
    ui->SelectSimpleControls();
    chooser.SelectSimpleControls();
    EXPECT_TRUE(simple.activeSelf());
    EXPECT_FALSE(tilt.activeSelf());
    EXPECT_EQ(settings.controlsType, ControlsType::Simple);
    // Switches off the very object that carries the chooser, which is why opening it again goes
    // through the interface.
    chooser.CloseControlsChooser();
    EXPECT_FALSE(chooserPanel.activeSelf());
    ui->OpenControlsChooser();
    EXPECT_TRUE(chooserPanel.activeSelf());
}

TEST_F(HudTest, TheLeverHandsItsImageToTheMissionBeforeItsFirstFrame) {
    Build({});
    // Emptied first, so the image found at the end can only have come from the lever.
    game->leverSprite = nullptr;
    SceneObject& lever = engine->CreateObject("LeverImage");
    SpriteWidget& image = lever.AddComponent<SpriteWidget>();
    lever.AddComponent<Lever>();
    // Adding the component is not enough; the handover happens in the following Step.
    EXPECT_EQ(game->leverSprite.Get(), nullptr);
    Step();
    EXPECT_EQ(game->leverSprite.Get(), &image);
}

class RudderTest : public testing::MissionFixture {
protected:
    // A 2D mission whose engine has started, with the front wheels turned to 20 degrees.
    void StartSteering(bool is2dMode) {
        // The mission is wired between Build and Open, so the cabin, the steering limit and the
        // wheel are in place when the scene starts. Frames then run until the start sound is over
        // and the steering has settled.
        Build({.is2dMode = is2dMode});
        SceneObject& cabin = engine->CreateObject("Cabin");
        game->isOneCarController = true;
        game->carModels = {&cabin};
        game->player = &cabin;
        vehicle->maxSteerAngle = 20;
        SceneObject& wheel = engine->CreateObject("SteeringWheel");
        image = &wheel.AddComponent<SpriteWidget>();
        rudder = &wheel.AddComponent<Rudder>([&](Rudder& r) {
            r.rudder = image;
            r.smooth = 1000;  // reaches the target within a frame
        });
        Open();
        game->Engine();
        Step(static_cast<int>(game->startEngine->length * 60) + 2);
        // Steering needs running time, so the test goes no further unless the scale is back at 1.
        ASSERT_EQ(engine->time.timeScale, 1);
        vehicle->SetInputs(0, 1);
        // Half a second of full steering, enough for the wheels to reach the limit of 20 degrees.
        Step(30);
        ASSERT_NEAR(Steer(), 20, 0.1);
    }
    float Steer() const { return vehicle->wheels()[0].steerAngle; }
    // The angle from upright, without a sign. The direction of the turn is checked separately,
    // against a full rotation.
    float WheelTurn() const {
        return Quaternion::Angle(image->transform().rotation(), Quaternion::Identity());
    }

    SpriteWidget* image = nullptr;
    Rudder* rudder = nullptr;
};

TEST_F(RudderTest, TheWheelTurnsTwiceTheSteeringTheOtherWay) {
    StartSteering(true);
    // Steering of 20 degrees has to show as -40 about z.
    EXPECT_LT(Quaternion::Angle(image->transform().rotation(), Quaternion::Euler(0, 0, -2 * Steer())), 0.01f);
    // Eased: one frame at a small rate turns part of the way.
    rudder->smooth = 6;
    image->transform().SetRotation(Quaternion::Identity());
    Step();
    // From upright the target is 40 degrees away: more than 1 shows that the wheel moved, less
    // than 39 that it did not jump there.
    EXPECT_GT(WheelTurn(), 1);
    EXPECT_LT(WheelTurn(), 39);
}

TEST_F(RudderTest, TheWheelStaysOutsideTwoDModeOrWithTheVehicleOff) {
    StartSteering(true);
    // Put upright while the front wheels are still turned, so an update that ran regardless would
    // be visible at once.
    image->transform().SetRotation(Quaternion::Identity());
    game->carDummy->SetActive(false);
    Step(5);
    EXPECT_LT(WheelTurn(), 1e-3f);
    game->carDummy->SetActive(true);
    // The vehicle is on again, so leaving 2D mode is now the only thing holding the wheel.
    game->is2dMode = false;
    Step(5);
    EXPECT_LT(WheelTurn(), 1e-3f);
    game->is2dMode = true;
    Step();
    EXPECT_GT(Steer(), 1);
    // Compared with the present steering angle instead of a fixed 40, as the angle may have
    // changed meanwhile. The line above makes sure it is not simply zero.
    EXPECT_NEAR(WheelTurn(), 2 * Steer(), 0.01f);
}

// Two scenes that each bring a settings holder.
class GameSettingsTest : public testing::EngineFixture {
protected:
    // The scenes are registered before the base SetUp, so the engine has them from the start. The
    // options keep a pointer to the registry, which is why it is a member and not a local.
    void SetUp() override {
        scenes.Add(
            {"kept", 0, [](Engine& e) { e.CreateObject("Settings").AddComponent<GameSettings>(); }, ""});
        scenes.Add({"own", 1,
                    [](Engine& e) {
                        e.CreateObject("Settings").AddComponent<GameSettings>([](GameSettings& g) {
                            // Set inside the setup callback, so the holder has the flag before the
                            // scene finishes building it.
                            g.dontDestroy = false;
                        });
                    },
                    ""});
        options.scenes = &scenes;
        EngineFixture::SetUp();
    }
    int Holders() const { return static_cast<int>(engine->FindObjectsOfType<GameSettings>().size()); }
    SceneRegistry scenes;
};

TEST_F(GameSettingsTest, TheFirstHolderSurvivesAndALaterCopyRemovesItself) {
    engine->LoadSceneNow("kept");
    GameSettings* first = GameSettings::Instance.Get();
    ASSERT_NE(first, nullptr);
    // Values that a fresh holder does not have, so a copy could not pass for the first one.
    first->controlsType = ControlsType::Accelerometer;
    first->selectedCar = 3;
    engine->LoadScene("kept");
    Step(2);  // the load, then the frame at whose end the copy goes
    EXPECT_EQ(GameSettings::Instance.Get(), first);
    EXPECT_EQ(Holders(), 1);
    EXPECT_EQ(first->controlsType, ControlsType::Accelerometer);  // the choice lives on

    // A holder that does not survive takes the slot over.
    engine->LoadScene("own");
    Step(2);
    // The first holder is still alive beside the new one; only the Instance slot has changed
    // hands.
    EXPECT_EQ(Holders(), 2);
    GameSettings* own = GameSettings::Instance.Get();
    EXPECT_NE(own, first);
    EXPECT_FALSE(own->dontDestroy);
    // The new holder starts from its defaults and does not take over the 3 chosen earlier.
    EXPECT_EQ(own->selectedCar, 0);
}

}  // namespace
}  // namespace rc

/*
 * Plays whole runs on the fixture's scene: opening, countdown, distance and fuel, the engine start
 * in 2D mode, payout, the carousel and closing. Tests build the scene, adjust the public fields
 * where they need other wiring, open the mission and step frames. The first frame after opening
 * only starts the run and counts nothing, which is why several tests step once more than their
 * sums suggest. Saved money and records are put into the preferences before Build, so the new
 * components start from them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mission/MissionFixture.h"
#include "mission/RLSelect.h"
#include "platform/scene/AudioMixer.h"

namespace rc {
namespace {

// Counts how often its object is switched on.
class EnableCounter : public Component {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

class RLGameTest : public testing::MissionFixture {};

TEST_F(RLGameTest, CreationFreezesTimeAndKeepsTheScreenAwake) {
    Build({});
    EXPECT_EQ(engine->time.timeScale, 0);
    EXPECT_EQ(engine->screen.sleepTimeout, -1);
    EXPECT_EQ(RLGame::Instance.Get(), game);
    Open();
    EXPECT_EQ(engine->time.timeScale, 1);
    EXPECT_TRUE(game->isStart);
    EXPECT_TRUE(game->scene3D->activeSelf());
    EXPECT_FALSE(game->selectContainer->activeSelf());
    EXPECT_EQ(game->topolMaterial->mainTexture(), game->topolTexture[0]);
}

TEST_F(RLGameTest, TheCountdownShowsMinutesAndSecondsAndEndsTheRunOnce) {
    Build({.timeToGameOver = 125.7f});
    // The panel is inactive at this point, so the count starts at 0 and goes up each time the
    // panel is switched on.
    EnableCounter& opened = endGame->AddComponent<EnableCounter>();
    Open();
    Step(2, 0.1);  // the start frame, then the first counted one
    // One counted frame leaves 125.6 s. The fraction is dropped, giving 2 minutes and 5 seconds;
    // rounding would show 02:06.
    EXPECT_EQ(game->timerLabel->text, "02:05");
    EXPECT_EQ(game->scoreUI->text, "0");

    // Collected points are this run's score, as isCollectedItem is true by default. The loop below
    // needs about 1256 frames; its limit of 5000 stops the test from hanging if the countdown
    // never ends.
    game->countPickUpItems = 640;
    while (game->isStart && engine->time.frameCount < 5000) Step(1, 0.1);
    EXPECT_FALSE(game->isStart);
    EXPECT_EQ(game->timerLabel->text, "00:00");
    EXPECT_EQ(game->endScoreUI->text, "SCORE: 640");
    // The last frame can carry the time slightly below 0, while the label still reads 00:00.
    EXPECT_LE(game->timeLeft(), 0);
    EXPECT_EQ(engine->time.timeScale, 0);
    EXPECT_TRUE(endGame->activeSelf());
    EXPECT_FALSE(game->carDummy->activeSelf());

    Step(30, 0.1);     // nothing more happens after the end
    game->GameOver();  // nor when an end-of-run control is pressed again
    EXPECT_EQ(opened.enables, 1);
    // A second payment would make this 1280.
    EXPECT_EQ(shop->currency, 640);
    EXPECT_EQ(StoredBalance(), 640);
    EXPECT_EQ(walletLabel->text, "640");
    EXPECT_EQ(StoredRecord(), 640);
}

TEST_F(RLGameTest, DistanceCountsForwardAndReverseAndDrainsTheFuel) {
    Build({.isCollectedItem = false});
    Open();
    Step();  // the start frame
    vehicle->HoldSpeed(10);
    Step(60);
    vehicle->HoldSpeed(-10);
    Step(60);
    // 60 frames at speed 10 cover 10 units each way. They add up to 20 instead of cancelling out,
    // and at 0.01 a unit the fuel falls to 0.8.
    EXPECT_NEAR(game->currentDistance, 20, 1e-3);
    EXPECT_NEAR(game->fuel, 1 - 20 * 0.01f, 1e-4);
    EXPECT_NEAR(game->fuelFill->value(), game->fuel, 1e-6);
    EXPECT_EQ(game->carSpeed, -10);
    EXPECT_EQ(ui->gearLabel->text, "R");
    // The gauge is not held at empty, and an empty tank does not end the run.
    game->fuel = 0.01f;
    // The truck is still held at -10, so another 10 units use 0.1 and take the gauge from 0.01 to
    // about -0.09.
    Step(60);
    EXPECT_LT(game->fuel, 0);
    EXPECT_TRUE(game->isStart);
}

TEST_F(RLGameTest, ARunPaysTheWholePartOfItsDistance) {
    // Stored before Build, so the shop opens with 100 and the payout is added to it.
    engine->prefs().SetInt("shopcurrency", 100);
    engine->prefs().SetInt("BestScore", 38);
    Build({.isCollectedItem = false});
    // With this score type a lower value is the better record.
    best->scoreType = ScoreType::BestTime;
    Open();
    Step(2);
    // Only the whole 37 is paid, so the balance goes from 100 to 137.
    game->currentDistance = 37.9f;
    game->GameOver();
    EXPECT_EQ(shop->currency, 137);
    EXPECT_EQ(StoredBalance(), 137);
    EXPECT_EQ(StoredRecord(), 37);  // 37 beats a best time of 38
}

TEST_F(RLGameTest, RefuelsStayWithinTheDrawAndNeverOverfill) {
    Build({.isCollectedItem = false});
    bool lowered = false;
    // The draw is random, so many rounds are needed to test its limits and to make it all but
    // certain that at least one refuel lowers the fuel.
    for (int i = 0; i < 400; ++i) {
        game->fuel = 0.5f;
        game->IncraseFuel();
        EXPECT_GE(game->fuel, 0.45f - 1e-6f);
        EXPECT_LE(game->fuel, 0.65f + 1e-6f);
        lowered |= game->fuel < 0.5f;
        // The largest draw would reach 0.95 + 0.15 = 1.10, so this start puts the cap at 1 to the
        // test.
        game->fuel = 0.95f;
        game->IncraseFuel();
        EXPECT_LE(game->fuel, 1.0f);
    }
    EXPECT_TRUE(lowered);  // a refuel can cost fuel
}

TEST_F(RLGameTest, InTwoDModeTheWorldWaitsForTheEngineWhichStartsOnce) {
    Build({.is2dMode = true});
    // The cabin view is what the mission opens; the truck drives once the engine has started.
    SceneObject& cabin = engine->CreateObject("Cabin");
    game->isOneCarController = true;
    game->carModels = {&cabin};
    game->player = &cabin;
    game->carDummy->SetActive(false);
    Open();
    Step(30);
    EXPECT_FALSE(game->isStart);
    EXPECT_EQ(engine->time.timeScale, 0);

    game->Engine();
    const float delay = game->startEngine->length;
    // The second pull comes half a second in, so the delay must be longer than that for the test
    // to mean anything.
    EXPECT_GT(delay, 0.5f);
    EXPECT_FLOAT_EQ(game->startDelayLeft(), delay);
    EXPECT_EQ(game->leverSprite->spriteName, "lever_on");
    Step(30);
    game->Engine();  // a second pull does not restart the delay or the sound
    // The delay runs down by 0.5 s over 30 frames although the time scale is 0, so it is measured
    // in unscaled time. A restart would have put it back to its full length.
    EXPECT_NEAR(game->startDelayLeft(), delay - 0.5f, 1e-3);
    int engineStarts = 0;
    for (const auto& v : AudioMixer::Of(*engine).Voices()) engineStarts += v.clipName() == "engine_start";
    EXPECT_EQ(engineStarts, 1);
    EXPECT_EQ(engine->time.timeScale, 0);
    EXPECT_FALSE(game->carDummy->activeSelf());

    // The frames left after the first half second, rounded up, with one to spare. A 2 s clip would
    // give 90 + 1 = 91.
    const int frames = static_cast<int>(std::ceil((delay - 0.5f) * 60)) + 1;
    Step(frames);
    EXPECT_EQ(engine->time.timeScale, 1);
    EXPECT_TRUE(game->carDummy->activeSelf());
}

TEST_F(RLGameTest, EngineAfterAnOpenOutsideTwoDModeDoesNothing) {
    Build({});
    Open();
    Step(3);
    const float timeLeft = game->timeLeft();
    game->Engine();
    // A negative value means that no engine start is pending.
    EXPECT_LT(game->startDelayLeft(), 0);
    EXPECT_EQ(game->leverSprite->spriteName, "");
    Step();
    EXPECT_LT(game->timeLeft(), timeLeft);  // the countdown goes on
    for (const auto& v : AudioMixer::Of(*engine).Voices()) EXPECT_NE(v.clipName(), "engine_start");
}

TEST_F(RLGameTest, TheCarouselOpensItsLiveryOnTheFirstModelAndAimsTheCameraAtIt) {
    Build({});
    // The scene's placeholder vehicle: opening switches it on and moves on to the first model.
    SceneObject& placeholder = engine->CreateObject("Placeholder");
    placeholder.SetActive(false);
    game->player = &placeholder;
    // Undoes the fixture's wiring, so the checks after Load can pass only if opening sets the
    // controller, model and camera target itself.
    game->carController = nullptr;
    game->carModels[0]->SetActive(false);
    VehicleCamera& camera = *game->camera;
    camera.target = nullptr;
    // Far enough away that ending up within 20 of the target shows the camera was moved there,
    // with no frame run after Load.
    camera.transform().SetPosition({500, 0, 500});
    SceneObject& missionScreen = engine->CreateObject("MissionScreen");
    std::vector<Ref<SceneObject>> items;
    for (int i = 0; i < 3; ++i) items.push_back(&engine->CreateObject("Item" + std::to_string(i)));
    RLSelect& select = engine->CreateObject("Carousel").AddComponent<RLSelect>([&](RLSelect& s) {
        s.selectContainer = game->selectContainer;
        s.gameContainer = &missionScreen;
        s.items = items;
    });
    Step();
    EXPECT_TRUE(game->selectContainer->activeSelf());
    EXPECT_FALSE(missionScreen.activeSelf());

    // One step left from the first of three items wraps round to index 2, hence the third texture
    // below.
    select.SwitchLeft();
    select.Load();
    EXPECT_TRUE(placeholder.activeSelf());
    EXPECT_EQ(game->player.Get(), game->carModels[0].Get());
    EXPECT_TRUE(game->player->activeSelf());
    EXPECT_EQ(game->carController.Get(), vehicle);
    EXPECT_EQ(game->topolMaterial->mainTexture(), game->topolTexture[2]);
    Transform* targetPoint = game->player->transform().Find("TargetPoint");
    EXPECT_EQ(camera.target.Get(), targetPoint);
    EXPECT_LT(Vector3::Distance(camera.transform().position(), targetPoint->position()), 20);
    EXPECT_FALSE(game->selectContainer->activeSelf());
    EXPECT_TRUE(missionScreen.activeSelf());
    EXPECT_TRUE(game->scene3D->activeSelf());

    select.Close();
    EXPECT_TRUE(game->selectContainer->activeSelf());
    EXPECT_FALSE(missionScreen.activeSelf());
    EXPECT_FALSE(game->scene3D->activeSelf());
    // Closing from the carousel changes which screens are visible but leaves the run started.
    EXPECT_TRUE(game->isStart);
}

TEST_F(RLGameTest, CloseHidesTheWorldAndKeepsTheRunAsItIs) {
    Build({});
    Open();
    Step(10);
    const float left = game->timeLeft();
    game->Close();
    EXPECT_FALSE(game->scene3D->activeSelf());
    EXPECT_TRUE(game->isStart);
    EXPECT_EQ(engine->time.timeScale, 1);
    // No frame runs between the two readings, so this checks Close alone.
    EXPECT_FLOAT_EQ(game->timeLeft(), left);
}

TEST_F(RLGameTest, AMissingSceneReferenceIsReportedNotACrash) {
    Build({});
    Open();
    // Destroys the label while the game still refers to it, so the following frames find the
    // reference unset.
    engine->Destroy(*game->timerLabel);
    Step(3);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "RLGame.timerLabel is not set"));
    EXPECT_TRUE(game->isStart);  // the frame went on
    game->endGame = nullptr;
    // Inside the frame loop a missing reference is logged and the run goes on, but a direct call
    // passes the exception to its caller.
    EXPECT_THROW(game->GameOver(), std::runtime_error);
}

}  // namespace
}  // namespace rc

/*
 * Carries a mission from the livery choice to the payout. Awake freezes scaled time; Open dresses
 * the truck, swaps the selection screen for the 3D world and, outside 2D mode, sets the run going.
 * In 2D mode that waits for Engine and the delay that Update counts down. Update then measures the
 * run, with isCollectedItem choosing the countdown or distance and fuel, until GameOver stops it,
 * saves the score and pays it.
 */
#include "mission/RLGame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/ShopController.h"
#include "mission/AudioPlayer.h"
#include "mission/BestScore.h"
#include "mission/GameUIController.h"
#include "mission/MissionText.h"
#include "mission/Need.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/EngineAudio.h"

namespace rc {

void RLGame::Settings(SettingList<RLGame>& s) {
    s.Add("is2dMode", &RLGame::is2dMode)
        .Add("isCollectedItem", &RLGame::isCollectedItem)
        .Add("isOneCarController", &RLGame::isOneCarController)
        .Add("carDummy", &RLGame::carDummy)
        .Add("carModels", &RLGame::carModels)
        .Add("player", &RLGame::player)
        .Add("camera", &RLGame::camera)
        .Add("carController", &RLGame::carController)
        .Add("scene3D", &RLGame::scene3D)
        .Add("selectContainer", &RLGame::selectContainer)
        .Add("topolMaterial", &RLGame::topolMaterial)
        .Add("startEngine", &RLGame::startEngine)
        .Add("leverSprite", &RLGame::leverSprite)
        .Add("leverOn", &RLGame::leverOn)
        .Add("beepSound", &RLGame::beepSound)
        .Add("fuel", &RLGame::fuel)
        .Add("factor", &RLGame::factor)
        .Add("jerrycan", &RLGame::jerrycan)
        .Add("fuelFill", &RLGame::fuelFill)
        .Add("timeToGameOver", &RLGame::timeToGameOver)
        .Add("timerLabel", &RLGame::timerLabel)
        .Add("scoreUI", &RLGame::scoreUI)
        .Add("endScoreUI", &RLGame::endScoreUI)
        .Add("endGame", &RLGame::endGame)
        .Add("isDoorOpen", &RLGame::isDoorOpen)
        .Add("doorButton", &RLGame::doorButton)
        .Add("rocketButton", &RLGame::rocketButton)
        .Add("launchButton", &RLGame::launchButton)
        .Add("disableButton", &RLGame::disableButton)
        .Add("openDoorsSound", &RLGame::openDoorsSound)
        .Add("isStart", &RLGame::isStart)
        .Add("carSpeed", &RLGame::carSpeed)
        .Add("carGear", &RLGame::carGear)
        .Add("currentDistance", &RLGame::currentDistance)
        .Add("countPickUpItems", &RLGame::countPickUpItems)
        .Operation("Close", &RLGame::Close)
        .Operation("Engine", &RLGame::Engine)
        .Operation("GameOver", &RLGame::GameOver)
        .Operation("IncraseFuel", &RLGame::IncraseFuel)
        .Operation("Beep", &RLGame::Beep)
        .Operation("ToggleDoors", &RLGame::ToggleDoors)
        .Operation("CheckForDoorButton", &RLGame::CheckForDoorButton)
        .Operation("IncraseCountPickUpItems", &RLGame::IncraseCountPickUpItems)
        .Operation("Open", &RLGame::Open, {"index"})
        .Operation("SaveRecords", &RLGame::SaveRecords)
        .Operation("AddCurrency", &RLGame::AddCurrency);
}

// Instance is set here rather than in Start because Lever, PickUpItem and Rudder read it in their
// own Start.
void RLGame::Awake() {
    Instance = this;
    engine().screen.sleepTimeout = Screen::kNeverSleep;
    // Physics and scaled time stand still while the selection screen is shown.
    time().timeScale = 0;
}

// In one-car mode the controller is taken here from carDummy and Open leaves it alone; otherwise
// Open takes it from the model it opens.
void RLGame::Start() {
    ui = GameUIController::Instance;
    if (isCollectedItem) {
        countPickUpItems = 0;
        timeInSeconds = timeToGameOver;
    } else {
        currentDistance = 0;
    }
    if (isOneCarController) {
        carController = Need(carDummy, "RLGame", "carDummy").GetComponent<VehicleController>();
        if (!carController) throw std::runtime_error("RLGame.carDummy has no VehicleController");
    }
}

// The livery index is checked before the containers are switched, so a bad one throws with the
// selection screen untouched.
void RLGame::Open(int index) {
    over = false;  // a run opened again may end again
    Need(player, "RLGame", "player").SetActive(true);
    if (carModels.empty()) throw std::runtime_error("RLGame.carModels is empty");
    player = carModels[0];
    if (index < 0 || index >= static_cast<int>(topolTexture.size()))
        throw std::runtime_error("RLGame.topolTexture has no livery " + std::to_string(index));
    if (!topolMaterial) throw std::runtime_error("RLGame.topolMaterial is not set");
    topolMaterial->SetMainTexture(topolTexture[static_cast<std::size_t>(index)]);
    Need(player, "RLGame", "player").SetActive(true);
    Need(scene3D, "RLGame", "scene3D").SetActive(true);
    Need(selectContainer, "RLGame", "selectContainer").SetActive(false);
    // The controller and the camera target both belong to the model just opened. The target is set
    // before the reset, so that the reset works with the new one.
    if (!isOneCarController) {
        carController = player->GetComponent<VehicleController>();
        if (!carController) throw std::runtime_error("RLGame.player has no VehicleController");
        VehicleCamera& cam = Need(camera, "RLGame", "camera");
        cam.target = player->transform().Find("TargetPoint");
        cam.ResetCamera();
    }
    // In 2D mode isStart stays clear and time stays frozen until Engine is called.
    if (!is2dMode) {
        time().timeScale = 1;
        isStart = true;
    }
}

// Hides the world and nothing else: isStart, the time scale and the run's figures keep their
// values.
void RLGame::Close() {
    Need(scene3D, "RLGame", "scene3D").SetActive(false);
}

void RLGame::Engine() {
    if (isStart) return;
    isStart = true;
    PlaySound(startEngine);
    // Without a clip the sound player has warned; the run then starts without a delay.
    delayStart = startEngine ? startEngine->length : 0.0f;
    if (!leverOn.empty()) Need(leverSprite, "RLGame", "leverSprite").spriteName = leverOn;
}

void RLGame::Update() {
    if (!isStart) return;
    // A negative delayStart means the delay is over. From 0, the first frame takes it below zero,
    // does the start work and returns, so measuring begins on the next frame. With a 1.5 second
    // clip, frames return early until that much real time has passed.
    if (delayStart >= 0) {
        // The start delay runs in real time: in 2D mode the world is frozen until it is over.
        delayStart -= time().unscaledDeltaTime;
        if (delayStart > 0) return;
        if (isOneCarController) {
            SceneObject& dummy = Need(carDummy, "RLGame", "carDummy");
            if (!dummy.activeSelf()) dummy.SetActive(true);
        }
        if (is2dMode) time().timeScale = 1;
        return;
    }
    if (isCollectedItem) {
        UpdateTime();
        UpdateUI();
    } else {
        // Goes first because UpdateFuel charges for the distance it stores.
        UpdateDistance();
        UpdateFuel();
    }
    // Goes before UpdateGear, which passes the fresh carSpeed to the gear label.
    UpdateSpeed();
    UpdateGear();
}

VehicleController& RLGame::Vehicle() const {
    return Need(carController, "RLGame", "carController");
}

// The absolute value makes reversing count too. The sum keeps its fraction and just the shown
// number is truncated, so short frames are not lost: speed 10 over 0.02 seconds adds 0.2, and a
// sum of 1.2 reads 1.
void RLGame::UpdateDistance() {
    distance = std::fabs(Vehicle().speed() * time().deltaTime);
    currentDistance += distance;
    const int whole = MissionText::Truncate(currentDistance);
    Need(ui, "RLGame", "ui").UpdateDistanceLabel(whole);
    Need(endScoreUI, "RLGame", "endScoreUI").text = "SCORE: " + std::to_string(whole);
}

void RLGame::UpdateFuel() {
    // The level is not held at 0: an empty tank neither stops the truck nor ends the run.
    fuel -= distance * factor;
    Need(fuelFill, "RLGame", "fuelFill").SetValue(fuel);
}

// The random part shifts the gain by up to 0.1 either way, and the level is capped at 1. With
// jerrycan 0.3, fuel 0.5 ends between 0.7 and 0.9, and fuel 0.9 ends at 1.
void RLGame::IncraseFuel() {
    fuel = std::min(1.0f, fuel + jerrycan + random().Range(-0.1f, 0.1f));
}

// The run ends on the first frame that finds no time left, one after the frame that used it up. A
// remainder just below zero truncates to 0, so the clock still reads 00:00. For 125.7 seconds the
// parts are 5.7 and 2.095, shown as 02:05.
void RLGame::UpdateTime() {
    if (timeInSeconds > 0)
        timeInSeconds -= time().deltaTime;
    else
        GameOver();
    seconds = MissionText::Truncate(std::fmod(timeInSeconds, 60.0f));
    minutes = MissionText::Truncate(timeInSeconds / 60.0f);
    Need(timerLabel, "RLGame", "timerLabel").text = MissionText::Clock(minutes, seconds);
}

void RLGame::UpdateUI() {
    Need(scoreUI, "RLGame", "scoreUI").text = std::to_string(countPickUpItems);
    Need(endScoreUI, "RLGame", "endScoreUI").text = "SCORE: " + std::to_string(countPickUpItems);
}

void RLGame::UpdateSpeed() {
    carSpeed = Vehicle().speed();
    Need(ui, "RLGame", "ui").UpdateSpeedometer(carSpeed);
}

void RLGame::UpdateGear() {
    const EngineAudio* audio = Vehicle().GetComponent<EngineAudio>();
    if (!audio) throw std::runtime_error("RLGame.carController has no EngineAudio beside it");
    carGear = audio->gear();
    Need(ui, "RLGame", "ui").UpdateGearLabel(carGear, carSpeed);
}

// Clearing isStart makes later Update calls return at once, here and in PickUpItem. Open clears
// the over flag again.
void RLGame::GameOver() {
    // One end per run: a second call (an end-of-run control pressed again) would pay the score twice.
    if (over) return;
    over = true;
    isStart = false;
    Need(carDummy, "RLGame", "carDummy").SetActive(false);
    Need(endGame, "RLGame", "endGame").SetActive(true);
    SaveRecords();
    time().timeScale = 0;
}

// Drops the fraction just as the distance label does, so 1234.9 scores the 1234 that was shown.
int RLGame::Score() const {
    return isCollectedItem ? countPickUpItems : MissionText::Truncate(currentDistance);
}

// The record comes first: without a BestScore instance this throws before the wallet is touched.
void RLGame::SaveRecords() {
    Need(BestScore::Instance, "RLGame", "BestScore.Instance").SaveRecords(Score());
    AddCurrency();
}

void RLGame::AddCurrency() {
    // Every finished run pays its whole score, record or not.
    ShopController& wallet = Need(ShopController::Instance, "RLGame", "ShopController.Instance");
    // The balance changes before the save and the label refresh, which are given no amount of
    // their own.
    wallet.currency = MissionText::WrappingAdd(wallet.currency, Score());
    wallet.SaveCurrency();
    wallet.UpdateCurrencyUI();
}

void RLGame::Beep() {
    PlaySound(beepSound);
}

void RLGame::PlaySound(const std::shared_ptr<const AudioClip>& clip) {
    Need(AudioPlayer::Instance, "RLGame", "AudioPlayer.Instance").PlaySound(clip);
}

// Wants the button while the speed is between -1 and 1 and the doors are shut. Update does not
// call this, so the button is only as current as the last call.
void RLGame::CheckForDoorButton() {
    const bool wanted = std::fabs(Vehicle().speed()) <= 1 && !isDoorOpen;
    SceneObject& button = Need(doorButton, "RLGame", "doorButton");
    if (button.activeSelf() != wanted) button.SetActive(wanted);
}

// Holding and releasing take two calls. Until isDoorOpen is cleared, further calls release the
// body again instead of holding it.
void RLGame::ToggleDoors() {
    Rigidbody* body = Vehicle().rigidbody();
    if (!body) throw std::runtime_error("RLGame.carController has no Rigidbody");
    if (!isDoorOpen) {
        isDoorOpen = true;
        PlaySound(openDoorsSound);
        body->SetKinematic(true);  // holds the truck in place while the launcher works
    } else {
        // The caller clears isDoorOpen.
        body->SetKinematic(false);
    }
}

// The bonus goes into the count that Score reads in collected-items mode, so there it is both
// shown and paid.
void RLGame::IncraseCountPickUpItems() {
    countPickUpItems += random().Range(500, 1000);
}

}  // namespace rc

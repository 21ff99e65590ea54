#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/AudioClip.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

class GameUIController;

// The mission controller: opens the 3D world with the chosen livery, starts the truck (at once, or in 2D
// mode after the engine-start sound), measures the run every frame and feeds the HUD, ends the run, records
// the score and pays it into the wallet. It alone sets the engine's time scale: 0 while selecting and after
// game over, 1 while a run goes on.
//
// Distance mode (isCollectedItem clear) scores the distance driven and drains a fuel gauge; collected-items
// mode scores countPickUpItems, raised by rocket launches, against a countdown.
class RLGame : public Component, public Singleton<RLGame> {
public:
    // Scene settings.
    bool is2dMode = false;
    bool isCollectedItem = false;
    bool isOneCarController = false;
    Ref<SceneObject> carDummy;
    std::vector<Ref<SceneObject>> carModels;
    Ref<SceneObject> player;
    Ref<VehicleCamera> camera;
    Ref<VehicleController> carController;
    Ref<SceneObject> scene3D;
    Ref<SceneObject> selectContainer;
    std::shared_ptr<Material> topolMaterial;
    std::vector<std::shared_ptr<Texture2D>> topolTexture;
    std::shared_ptr<const AudioClip> startEngine;  // its length is the start delay
    Ref<SpriteWidget> leverSprite;
    std::string leverOn;  // optional: the sprite shown on the lever after the engine start
    std::shared_ptr<const AudioClip> beepSound;
    float fuel = 0;
    float factor = 0;
    float jerrycan = 0;
    Ref<Slider> fuelFill;
    float timeToGameOver = 0;
    Ref<TextLabel> timerLabel;
    Ref<TextLabel> scoreUI;
    Ref<TextLabel> endScoreUI;
    Ref<SceneObject> endGame;
    // The launch sequence's controls.
    bool isDoorOpen = false;
    Ref<SceneObject> doorButton;
    Ref<SceneObject> rocketButton;
    Ref<SceneObject> launchButton;
    Ref<SceneObject> disableButton;
    std::shared_ptr<const AudioClip> openDoorsSound;

    // Run state.
    bool isStart = false;
    float carSpeed = 0;
    int carGear = 0;
    float currentDistance = 0;
    int countPickUpItems = 0;

    static void Settings(SettingList<RLGame>& s);

    void Awake() override;
    void Start() override;
    void Update() override;

    void Open(int index);
    void Close();
    void Engine();
    void GameOver();
    void SaveRecords();
    void AddCurrency();
    void IncraseFuel();
    void Beep();
    void SetLeverSprite(SpriteWidget* sprite) { leverSprite = sprite; }

    // The launch sequence's steps on the mission side.
    void ToggleDoors();
    void CheckForDoorButton();
    void IncraseCountPickUpItems();

    // The score a run that ended now would record and pay.
    int Score() const;

    float startDelayLeft() const { return delayStart; }
    float timeLeft() const { return timeInSeconds; }
    float frameDistance() const { return distance; }
    bool isOver() const { return over; }

private:
    void UpdateDistance();
    void UpdateFuel();
    void UpdateTime();
    void UpdateUI();
    void UpdateSpeed();
    void UpdateGear();
    void PlaySound(const std::shared_ptr<const AudioClip>& clip);
    VehicleController& Vehicle() const;

    float delayStart = 0;
    float distance = 0;
    float timeInSeconds = 0;
    int minutes = 0;
    int seconds = 0;
    Ref<GameUIController> ui;
    bool over = false;  // GameOver has run since the last Open
};

}  // namespace rc

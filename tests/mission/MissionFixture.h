/*
 * Builds the scene that the mission tests run in and hands them pointers to the parts they read or
 * change. Build creates the ground, services, HUD, truck and checkpoints before the mission
 * component, because later parts are wired to earlier ones. Open then runs one frame and opens the
 * mission. A test calls Build once, may rewire the public fields afterwards, and then calls Open.
 * Saved values are read straight from the engine's preferences, so a test can compare what was
 * stored with what is shown.
 */
#pragma once

#include <memory>
#include <vector>

#include "economy/ShopController.h"
#include "mission/AudioPlayer.h"
#include "mission/BestScore.h"
#include "mission/BigRedButton.h"
#include "mission/GameUIController.h"
#include "mission/LauncherClips.h"
#include "mission/RLGame.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace rc::testing {

// A small mission on flat ground: the controller, its HUD and services, a truck with the launcher, and
// checkpoints whose trigger areas are tagged "StartArea". Built in one scope, as a scene is.
class MissionFixture : public EngineFixture {
protected:
    // An aggregate with defaults, so a test names just the fields it changes, as in
    // Build({.is2dMode = true}). When several are named they must follow this declaration order.
    struct Setup {
        bool isCollectedItem = true;
        bool is2dMode = false;
        // In seconds: 125.7 reads "02:05" on the timer after the first counted frame of 0.1 s.
        float timeToGameOver = 120;
        std::vector<Vector3> checkpoints = {{0, 0, 0}};  // the first one is around the truck
    };

    // Meant for one call per test: checkpoints is appended to and not cleared, so a second call
    // would wire the new launcher to both sets.
    void Build(const Setup& setup) {
        // The scope lasts until Build returns. Many references below are assigned after
        // AddComponent, so new wiring belongs inside this function too.
        Engine::BuildScope scope(*engine);
        SceneObject& ground = engine->CreateObject("Ground");
        // The box is 1 high and centred half a unit down, which puts its top face at y = 0.
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};

        SceneObject& sounds = engine->CreateObject("Sounds");
        AudioSource& oneShot = sounds.AddComponent<AudioSource>();
        oneShot.playOnAwake = false;
        AudioSource& loop = sounds.AddComponent<AudioSource>();
        loop.playOnAwake = false;
        player = &sounds.AddComponent<AudioPlayer>();
        player->oneShotSoundsSource = &oneShot;
        player->loopSoundSource = &loop;
        player->sources = {&oneShot, &loop};

        SceneObject& shopObject = engine->CreateObject("Shop");
        walletLabel = &shopObject.AddComponent<TextLabel>();
        shop = &shopObject.AddComponent<ShopController>();
        shop->currencyLabel = walletLabel;

        SceneObject& hud = engine->CreateObject("Hud");
        ui = &hud.AddComponent<GameUIController>();
        ui->speedometerAngles = {132, -132};
        ui->speedometerSprite = &engine->CreateObject("Needle", &hud.transform()).transform();
        ui->gearLabel = &engine->CreateObject("Gear", &hud.transform()).AddComponent<TextLabel>();
        ui->distanceLabel = &engine->CreateObject("Distance", &hud.transform()).AddComponent<TextLabel>();

        SceneObject& records = engine->CreateObject("Records");
        best = &records.AddComponent<BestScore>();
        best->bestScoreLabel = &records.AddComponent<TextLabel>();

        SceneObject& truck = engine->CreateObject("Truck");
        truck.tag = "Player";
        truck.transform().localPosition = {0, 0.9f, 0};
        truck.AddComponent<Rigidbody>().mass = 1200;
        BoxCollider& body = truck.AddComponent<BoxCollider>();
        body.size = {1.8f, 0.8f, 4.2f};
        // With the truck at y = 0.9 and this centre, the 0.8 high body spans y = 1.0 to 1.8, clear
        // of the ground.
        body.center = {0, 0.5f, 0};
        vehicle = &truck.AddComponent<VehicleController>();
        truck.AddComponent<EngineAudio>();
        // Found by this name under the vehicle; opening the mission aims the camera at it, so
        // renaming it breaks the carousel test.
        engine->CreateObject("TargetPoint", &truck.transform());
        SceneObject& launcherObject = engine->CreateObject("Launcher", &truck.transform());
        anim = &launcherObject.AddComponent<Animation>();
        anim->clips = LauncherClips::Make();
        anim->playAutomatically = false;
        arrow = &engine->CreateObject("Arrow", &truck.transform());
        afterburner = &engine->CreateObject("Afterburner", &truck.transform());
        afterburner->SetActive(false);
        for (std::size_t i = 0; i < setup.checkpoints.size(); ++i) {
            // Names count from 1 while the vector counts from 0: checkpoints[0] is "Checkpoint1".
            SceneObject& c = engine->CreateObject("Checkpoint" + std::to_string(i + 1));
            c.tag = "StartArea";
            c.transform().localPosition = setup.checkpoints[i];
            BoxCollider& area = c.AddComponent<BoxCollider>();
            area.isTrigger = true;
            // Reaches 5 to each side and 3 up and down. At the default position that encloses the
            // truck's body, so a run begins inside the first area.
            area.size = {10, 6, 10};
            checkpoints.push_back(&c);
        }
        // Added after the loop because it takes its checkpoints from the list filled there.
        launcher = &truck.AddComponent<BigRedButton>();
        for (SceneObject* c : checkpoints) launcher->checkpoints.push_back(c);
        launcher->arrow = arrow;
        launcher->afterburner = afterburner;
        launcher->topolAnim = anim;

        SceneObject& cameraObject = engine->CreateObject("Camera");
        VehicleCamera& camera = cameraObject.AddComponent<VehicleCamera>();

        SceneObject& controller = engine->CreateObject("Mission");
        game = &controller.AddComponent<RLGame>();
        game->isCollectedItem = setup.isCollectedItem;
        game->is2dMode = setup.is2dMode;
        game->timeToGameOver = setup.timeToGameOver;
        game->fuel = 1;
        // Fuel used per unit of distance: 20 units take 0.2 from the full tank of 1.
        game->factor = 0.01f;
        // The middle of a refuel; the draw adds up to 0.1 either way, so 0.5 becomes 0.45 to 0.65.
        game->jerrycan = 0.05f;
        // The dummy, the single model and the player are all the same truck here. Tests that need
        // them apart replace these fields after Build.
        game->carDummy = &truck;
        game->carModels = {&truck};
        game->player = &truck;
        game->camera = &camera;
        game->scene3D = &engine->CreateObject("Scene3D");
        game->selectContainer = &engine->CreateObject("Select");
        game->topolMaterial = std::make_shared<Material>("Standard");
        // Three liveries, so indices 0 to 2 are valid; the carousel test opens the last one.
        for (int i = 0; i < 3; ++i) game->topolTexture.push_back(std::make_shared<Texture2D>(2, 2));
        // In 2D mode the length of this clip is also the delay before the world starts.
        game->startEngine = engine->resources.LoadAudioClip("Sounds/engine_start");
        game->beepSound = engine->resources.LoadAudioClip("Sounds/beep");
        game->openDoorsSound = engine->resources.LoadAudioClip("Sounds/doors_open");
        game->leverOn = "lever_on";
        SceneObject& ui2 = engine->CreateObject("MissionUi");
        game->leverSprite = &engine->CreateObject("Lever", &ui2.transform()).AddComponent<SpriteWidget>();
        game->fuelFill = &engine->CreateObject("Fuel", &ui2.transform()).AddComponent<Slider>();
        game->timerLabel = &engine->CreateObject("Timer", &ui2.transform()).AddComponent<TextLabel>();
        game->scoreUI = &engine->CreateObject("Score", &ui2.transform()).AddComponent<TextLabel>();
        game->endScoreUI = &engine->CreateObject("EndScore", &ui2.transform()).AddComponent<TextLabel>();
        endGame = &engine->CreateObject("EndPanel");
        // Starts hidden, so finding it active later shows that the run has ended.
        endGame->SetActive(false);
        game->endGame = endGame;
        // The four controls share one name and start hidden; only the slot each is stored in tells
        // them apart.
        for (auto* slot :
             {&game->doorButton, &game->rocketButton, &game->launchButton, &game->disableButton}) {
            SceneObject& b = engine->CreateObject("Control", &ui2.transform());
            b.SetActive(false);
            *slot = &b;
        }
    }

    // Starts the frame loop and opens the mission with livery 0.
    void Open() {
        // This frame passes before the run is open, with the time scale still at the 0 that
        // creating the mission sets.
        Step();
        game->Open(0);
    }

    // The fallback of -1 tells "never saved" apart from a saved 0.
    int StoredRecord() { return engine->prefs().GetInt("BestScore", -1); }
    int StoredBalance() { return engine->prefs().GetInt("shopcurrency", -1); }

    // These pointers are null until Build runs and own nothing. They are not cleared when an
    // object is destroyed, so don't use one after destroying its target.
    AudioPlayer* player = nullptr;
    ShopController* shop = nullptr;
    TextLabel* walletLabel = nullptr;
    GameUIController* ui = nullptr;
    BestScore* best = nullptr;
    VehicleController* vehicle = nullptr;
    Animation* anim = nullptr;
    SceneObject* arrow = nullptr;
    SceneObject* afterburner = nullptr;
    // In the order of Setup::checkpoints.
    std::vector<SceneObject*> checkpoints;
    BigRedButton* launcher = nullptr;
    RLGame* game = nullptr;
    SceneObject* endGame = nullptr;
};

}  // namespace rc::testing

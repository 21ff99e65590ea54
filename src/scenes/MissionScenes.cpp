#include "scenes/MissionScenes.h"

#include "scenes/FlowScenes.h"
#include "scenes/LauncherTruckModel.h"
#include "scenes/MissionNames.h"
#include "scenes/ModelParts.h"
#include "scenes/SceneWidgets.h"

#include <cmath>
#include <memory>
#include <string>

#include "economy/ShopController.h"
#include "flow/FogTrigger.h"
#include "flow/ParticleNoTimeScale.h"
#include "flow/Underwater.h"
#include "mission/AudioPlayer.h"
#include "mission/BestScore.h"
#include "mission/BigRedButton.h"
#include "mission/CheckAspectRatio.h"
#include "mission/ControlsChooser.h"
#include "mission/DropDown.h"
#include "mission/FakeFly.h"
#include "mission/FuelPickup.h"
#include "mission/GameSettings.h"
#include "mission/GameUIController.h"
#include "mission/LaunchBonusText.h"
#include "mission/Lever.h"
#include "mission/MissionText.h"
#include "mission/PickUpItem.h"
#include "mission/PickUpItemsSpawn.h"
#include "mission/RLGame.h"
#include "mission/RLSelect.h"
#include "mission/Rudder.h"
#include "mission/ScoreTextScript.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/services/MeshBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleInput.h"

namespace rc {

namespace {

// 400 × 400 m of rolling hills around the origin, about 3 m up and down.
constexpr float kGroundSize = 400;
// The full height range of the terrain. The ground object is lowered by half of it, so a sample of
// 0 lies at -10 m, 0.5 at 0 m and 1 at 10 m.
constexpr float kGroundDepth = 20;
// 129 samples a side make 128 cells of 3.125 m.
constexpr int kGroundResolution = 129;

// A lake in the far corner, away from the checkpoints: a round basin 8 m deep under a water surface.
constexpr float kLakeX = 130, kLakeZ = -130, kLakeRadius = 30, kLakeDepth = 8;
// A world height. At the lake's centre the formula gives ground at about -7.2 m, so the water is
// roughly 5 m deep there, less than the basin's 8 m because the basin is cut into a rise.
constexpr int kWaterLevel = -2;

float GroundSample(float u, float v) {
    float h = 0.5f + 0.12f * PortableMath::Sin(u * 9.0f) * PortableMath::Cos(v * 7.0f) +
              0.04f * PortableMath::Sin(u * 23.0f + v * 17.0f);
    const float dx = u * kGroundSize - kGroundSize / 2 - kLakeX,
                dz = v * kGroundSize - kGroundSize / 2 - kLakeZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < kLakeRadius)
        h -= kLakeDepth / kGroundDepth * 0.5f * (1 + PortableMath::Cos(3.14159265f * d / kLakeRadius));
    return h;
}

// Fuel cans of the distance run, on the way between checkpoints: billboards where the ground is high, cans
// that bob between their fixed heights where the ground lies below them.
struct FuelCanPlace {
    float x, z;
    bool bobs;
};
constexpr FuelCanPlace kFuelCans[] = {
    {20, 15, false}, {21.2f, 33.8f, true}, {-45, 12.5f, true}, {-37.5f, -27.5f, true}, {52.5f, -20, false}};

// The end panel's title: the art's yellow.
constexpr Color kEndTitleColor{1.0f, 0.784f, 0.239f, 1};

// The looks a fuel can is drawn in, and how much larger than the screenshots' jerry can (0.9 m tall) it is.
struct FuelCanLook {
    const char* name;
    Color color;
};
const FuelCanLook kFuelCanLooks[] = {{"LookRed", {0.8f, 0.1f, 0.08f, 1}},
                                     {"LookYellow", {0.95f, 0.7f, 0.1f, 1}}};
constexpr float kFuelCanScale = 2.2f;

// Where the checkpoints stand: a loose ring around the start, 40 to 70 m out.
constexpr float kCheckpoints[][2] = {{40, 30}, {-35, 45}, {-55, -20}, {15, -50}, {65, -10}};

// The boxes and paints of the scene are the truck model's parts.
constexpr auto Paint = &LauncherTruckModel::Paint;
constexpr auto Block = &LauncherTruckModel::Block;

// Sound player, settings holder, wallet and the light: what every mission scene has beside the world.
void BuildServices(Engine& engine) {
    SceneObject& sounds = engine.CreateObject("AudioPlayer");
    AudioSource& oneShots = sounds.AddComponent<AudioSource>();
    oneShots.playOnAwake = false;
    AudioSource& loop = sounds.AddComponent<AudioSource>();
    loop.playOnAwake = false;
    sounds.AddComponent<AudioPlayer>([&](AudioPlayer& p) {
        p.oneShotSoundsSource = &oneShots;
        p.loopSoundSource = &loop;
        p.sources = {&oneShots, &loop};
    });

    engine.CreateObject("GameSettings").AddComponent<GameSettings>();
    BuildAdsServices(engine);
    BuildLoadingScreen(engine);

    const SceneWidgets widgets(engine);
    SceneObject& topBar = engine.CreateObject(std::string(mission_names::kTopBar));
    TextLabel& wallet = widgets.Label("WalletLabel", &topBar, "0", {1180, 40, 0});
    widgets.Label("WalletCaption", &topBar, "COINS", {1100, 40, 0});
    engine.CreateObject("Shop").AddComponent<ShopController>().currencyLabel = &wallet;

    SceneObject& sun = engine.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().type = LightType::Directional;
}

void BuildGround(Engine& engine, MissionScene& scene) {
    SceneObject& ground = engine.CreateObject("Ground", &scene.world->transform());
    // The terrain extends from its corner and its lowest level, so it is moved back by 200 m on
    // both sides and down by 10 m to centre it on the world's origin.
    ground.transform().localPosition = {-kGroundSize / 2, -kGroundDepth / 2, -kGroundSize / 2};
    auto data =
        std::make_shared<TerrainData>(kGroundResolution, Vector3{kGroundSize, kGroundDepth, kGroundSize});
    std::vector<std::vector<float>> heights(kGroundResolution, std::vector<float>(kGroundResolution));
    // Rows are z and columns are x. Dividing by 128, not 129, makes the last sample land exactly
    // on the far edge, and sample 64 gives 0.5, which is world coordinate 0.
    for (int z = 0; z < kGroundResolution; ++z)
        for (int x = 0; x < kGroundResolution; ++x)
            heights[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)] =
                GroundSample(static_cast<float>(x) / (kGroundResolution - 1),
                             static_cast<float>(z) / (kGroundResolution - 1));
    data->SetHeights(0, 0, heights);
    ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
    ground.AddComponent<TerrainCollider>();
    scene.ground = &ground;
}

// The checkpoints: each a trigger area tagged "StartArea" with a landing pad to see it by.
void BuildCheckpoints(Engine& engine, MissionScene& scene) {
    auto pad = Paint("CheckpointPad", {1.0f, 0.45f, 0.1f, 1});
    auto concrete = Paint("CheckpointConcrete", {0.62f, 0.6f, 0.56f, 1});
    auto beacon = ModelParts::Glow("CheckpointBeacon", {1.0f, 0.85f, 0.3f, 1});
    // An orange pad with a concrete centre marked by a cross, and a post with a lamp at each corner.
    static const auto centre =
        ModelParts::Finish(MeshBuilder("CheckpointCentre").Box({0, 0.11f, 0}, {7.6f, 0.02f, 7.6f}));
    static const auto marks = ModelParts::Finish(MeshBuilder("CheckpointMarks")
                                                     .Box({0, 0.125f, 0}, {5, 0.02f, 0.6f})
                                                     .Box({0, 0.125f, 0}, {0.6f, 0.02f, 5})
                                                     .Box({-4.6f, 0.8f, -4.6f}, {0.16f, 1.6f, 0.16f})
                                                     .Box({4.6f, 0.8f, -4.6f}, {0.16f, 1.6f, 0.16f})
                                                     .Box({-4.6f, 0.8f, 4.6f}, {0.16f, 1.6f, 0.16f})
                                                     .Box({4.6f, 0.8f, 4.6f}, {0.16f, 1.6f, 0.16f}));
    static const auto lamps = [] {
        MeshBuilder b("CheckpointLamps");
        for (float x : {-4.6f, 4.6f})
            for (float z : {-4.6f, 4.6f}) b.Cylinder({x, 1.7f, z}, 0.18f, 0.2f, 8);
        return ModelParts::Finish(b);
    }();
    int n = 0;
    for (const auto& at : kCheckpoints) {
        const std::string name = "Checkpoint" + std::to_string(++n);
        SceneObject& c = engine.CreateObject(name, &scene.world->transform());
        c.tag = BigRedButton::kAreaTag;
        c.transform().localPosition = {at[0], MissionGroundHeight(at[0], at[1]), at[1]};
        BoxCollider& area = c.AddComponent<BoxCollider>();
        area.isTrigger = true;
        area.size = {10, 8, 10};
        Block(engine, "Pad", c.transform(), {0, 0.05f, 0}, {10, 0.1f, 10}, pad);
        ModelParts::Part(engine, "PadCentre", c.transform(), centre, concrete);
        ModelParts::Part(engine, "PadMarks", c.transform(), marks, pad);
        ModelParts::Part(engine, "PadLamps", c.transform(), lamps, beacon);
        c.SetActive(false);  // the launcher shows the one it picks as the target
        scene.checkpoints.push_back(&c);
    }
}

// The launcher truck: its body shows the chosen livery through the shared material `topol`.
void BuildTruck(Engine& engine, MissionScene& scene, const std::shared_ptr<Material>& topol) {
    SceneObject& truck = engine.CreateObject("Truck", &scene.world->transform());
    truck.tag = "Player";
    truck.transform().localPosition = {0, MissionGroundHeight(0, 0) + 1.5f, 0};
    LauncherTruckModel::BuildChassis(truck);
    engine.CreateObject("TargetPoint", &truck.transform()).transform().localPosition = {0, 1.6f, 0};
    LauncherTruckModel::BuildBody(engine, truck, topol);
    SceneObject& arrow = engine.CreateObject("Arrow", &truck.transform());
    arrow.transform().localPosition = {0, 3.2f, 0};
    // A shaft with a four-sided head, pointing along z.
    static const auto arrowMesh = ModelParts::Finish(
        MeshBuilder("Arrow")
            .Box({0, 0, 0.35f}, {0.22f, 0.22f, 0.7f})
            .Cone({0, 0, 0.95f}, 0.36f, 0.5f, 4, Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 45, 0)));
    ModelParts::Part(engine, "ArrowHead", arrow.transform(), arrowMesh,
                     Paint("ArrowPaint", {0.1f, 0.9f, 0.2f, 1}));
    const LauncherTruckModel::Launcher launcher = LauncherTruckModel::BuildLauncher(engine, truck, topol);
    scene.launcher = &truck.AddComponent<BigRedButton>([&](BigRedButton& b) {
        for (SceneObject* c : scene.checkpoints) b.checkpoints.push_back(c);
        b.arrow = &arrow;
        b.afterburner = launcher.afterburner;
        b.topolAnim = launcher.launcher->GetComponent<Animation>();
    });
    scene.truck = &truck;
}

// The chase camera, with a wide and a tablet lens picked by the screen's shape.
void BuildCameras(Engine& engine, MissionScene& scene) {
    SceneObject& rig = engine.CreateObject(std::string(mission_names::kCameraRig));
    rig.AddComponent<VehicleCamera>([&](VehicleCamera& c) {
        c.target = scene.truck->transform().Find("TargetPoint");
        c.distance = 9;
        c.height = 4;
    });
    rig.AddComponent<AudioListener>();
    SceneObject& hd = engine.CreateObject("CameraHD", &rig.transform());
    hd.tag = "MainCamera";
    hd.AddComponent<Camera>().fieldOfView = 55;
    SceneObject& tablet = engine.CreateObject("CameraTablet", &rig.transform());
    tablet.tag = "MainCamera";
    tablet.AddComponent<Camera>().fieldOfView = 68;
    rig.AddComponent<CheckAspectRatio>([&](CheckAspectRatio& c) {
        c.CameraHD = &hd;
        c.CameraTablet = &tablet;
    });
    scene.game->camera = rig.GetComponent<VehicleCamera>();
}

// The livery carousel and its buttons.
void BuildSelectScreen(Engine& engine, MissionScene& scene, RLSelect& select, BestScore& best) {
    const SceneWidgets widgets(engine);
    SceneObject& screen = engine.CreateObject("SelectScreen");
    Transform& t = screen.transform();
    // Behind the carousel a launch yard with a turntable under the picture, over what the mission's cameras
    // show.
    BuildScreenBackdrop(engine, screen, "select_background", 10);
    TextLabel& title = widgets.Label("Title", &screen, "CHOOSE YOUR LAUNCHER", {640, 80, 0});
    title.fontSize = 30;
    title.alignment = TextAlignment::Center;
    for (int i = 0; i < LauncherTruckModel::kLiveryCount; ++i) {
        const std::string livery = LauncherTruckModel::LiveryName(i);
        SceneObject& item = engine.CreateObject("Livery" + std::to_string(i), &t);
        item.transform().localPosition = {640, 360, 0};
        item.AddComponent<SpriteWidget>().spriteName = livery;
        // The livery's name under its picture.
        TextLabel& name = widgets.Label("Name", &item, livery.substr(7), {0, 120, 0});  // after "livery_"
        name.fontSize = 22;
        name.alignment = TextAlignment::Center;
        item.SetActive(i == 0);
        select.items.push_back(&item);
    }
    widgets.Bind(widgets.MakeButton(mission_names::kLeftButton, &screen, "<", {360, 360, 0}), select,
                 "SwitchLeft");
    widgets.Bind(widgets.MakeButton(mission_names::kRightButton, &screen, ">", {920, 360, 0}), select,
                 "SwitchRight");
    widgets.Bind(widgets.MakeButton(mission_names::kLoadButton, &screen, "GO", {640, 640, 0}), select,
                 "Load");
    // "BEST" and the record meet in the middle of the screen.
    TextLabel& bestCaption = widgets.Label("BestCaption", &screen, "BEST", {510, 720, 0});
    bestCaption.alignment = TextAlignment::Right;
    TextLabel& bestScore = widgets.Label("BestScoreLabel", &screen, "0", {780, 720, 0});
    bestScore.alignment = TextAlignment::Left;
    for (TextLabel* text : {&bestCaption, &bestScore}) text->fontSize = 20;
    best.bestScoreLabel = &bestScore;
    select.selectContainer = &screen;
    scene.game->selectContainer = &screen;
    scene.selectScreen = &screen;
}

// The driving panels: pedals always, and either the steering buttons or the tilt hint.
void BuildControls(Engine& engine, MissionScene& scene, GameUIController& ui, ControlsChooser& chooser) {
    const SceneWidgets widgets(engine);
    Transform& hud = scene.hud->transform();
    VehicleInput& input = scene.truck->AddComponent<VehicleInput>();
    SceneObject& pedals = engine.CreateObject("Pedals", &hud);
    input.gasButton = &widgets.MakeHoldButton(mission_names::kGas, &pedals, {1180, 700, 0});
    input.brakeButton = &widgets.MakeHoldButton(mission_names::kBrake, &pedals, {1040, 700, 0});
    SceneObject& simple = engine.CreateObject("SimpleControls", &hud);
    input.leftButton = &widgets.MakeHoldButton(mission_names::kLeft, &simple, {100, 700, 0});
    input.rightButton = &widgets.MakeHoldButton(mission_names::kRight, &simple, {240, 700, 0});
    SceneObject& tilt = engine.CreateObject("AccelerometerControls", &hud);
    widgets.Label("TiltHint", &tilt, "TILT TO STEER", {170, 700, 0});
    tilt.SetActive(false);
    ui.simpleControls = &simple;
    ui.accelerometerControls = &tilt;

    SceneObject& panel = engine.CreateObject("ControlsChooser", &hud);
    widgets.Label("ChooserTitle", &panel, "CONTROLS", {640, 300, 0});
    Button& simpleButton = widgets.MakeButton("SimpleButton", &panel, "BUTTONS", {520, 400, 0});
    Button& tiltButton = widgets.MakeButton("AccelerometerButton", &panel, "TILT", {760, 400, 0});
    widgets.Bind(widgets.MakeButton("CloseChooserButton", &panel, "X", {880, 300, 0}), chooser,
                 "CloseControlsChooser");
    // The choice switches the panels and the vehicle's input scheme.
    widgets.Bind(simpleButton, chooser, "SelectSimpleControls");
    widgets.Bind(simpleButton, ui, "SelectSimpleControls");
    simpleButton.AddListener(input, [&input] { input.scheme = ControlScheme::Simple; });
    widgets.Bind(simpleButton, chooser, "CloseControlsChooser");
    widgets.Bind(tiltButton, chooser, "SelectAcceleration");
    widgets.Bind(tiltButton, ui, "SelectAcceleration");
    tiltButton.AddListener(input, [&input] { input.scheme = ControlScheme::Accelerometer; });
    widgets.Bind(tiltButton, chooser, "CloseControlsChooser");
    panel.SetActive(false);
    chooser.controlsContainer = &panel;
    ui.controlsContainer = &panel;
    widgets.Bind(widgets.MakeButton("ControlsButton", scene.hud, "CONTROLS", {1180, 120, 0}), chooser,
                 "OpenControlsChooser");
}

// The launch controls: each shown by the step before it.
void BuildLaunchControls(Engine& engine, MissionScene& scene) {
    const SceneWidgets widgets(engine);
    SceneObject* hud = scene.hud;
    RLGame& game = *scene.game;
    // The door control opens the doors (locking the truck) and then deploys the supports.
    Button& door = widgets.MakeButton(mission_names::kDoorButton, hud, "OPEN DOORS", {640, 620, 0});
    widgets.Bind(door, game, "ToggleDoors");
    widgets.Bind(door, *scene.launcher, "ReadyOpora");
    Button& rocket = widgets.MakeButton(mission_names::kRocketButton, hud, "RAISE ROCKET", {640, 620, 0});
    widgets.Bind(rocket, *scene.launcher, "ReadyRocket");
    Button& launch = widgets.MakeButton(mission_names::kLaunchButton, hud, "LAUNCH", {640, 620, 0});
    widgets.Bind(launch, *scene.launcher, "ReadyLaunch");
    // Shown while the rocket fires; it has nothing to do when pressed.
    Button& firing = widgets.MakeButton("DisableButton", hud, "FIRING", {640, 620, 0});
    game.doorButton = &door.sceneObject();
    game.rocketButton = &rocket.sceneObject();
    game.launchButton = &launch.sceneObject();
    game.disableButton = &firing.sceneObject();
    for (Button* b : {&door, &rocket, &launch, &firing}) b->sceneObject().SetActive(false);
}

// The end-of-mission panel: the score, and the way on.
void BuildEndPanel(Engine& engine, MissionScene& scene, const MissionSetup& setup) {
    const SceneWidgets widgets(engine);
    SceneObject& panel = engine.CreateObject("EndPanel", &scene.hud->transform());
    Transform& t = panel.transform();
    // The card behind it all (drawn first): its header band holds the title, the score sits in the middle and
    // the two buttons along the bottom.
    SceneObject& card = widgets.Child("EndCard", &panel);
    card.AddComponent<SpriteWidget>().spriteName = "panel";
    SceneWidgets::Place(card, {640, 370}, {560, 345});
    TextLabel& title = widgets.Label("EndTitle", &panel, "MISSION OVER", {640, 244, 0});
    title.fontSize = 30;
    title.color = kEndTitleColor;
    TextLabel& score = widgets.Label("EndScoreLabel", &panel, "SCORE: 0", {640, 340, 0});
    score.fontSize = 28;
    for (TextLabel* text : {&title, &score}) text->alignment = TextAlignment::Center;
    scene.game->endScoreUI = &score;
    // Both go through the loading screen, which also asks for a paced interstitial.
    widgets.LoadsScene(widgets.MakeButton("RestartButton", &panel, "AGAIN", {540, 460, 0}), setup.sceneName);
    Button& menu = widgets.MakeButton("MenuButton", &panel, "MENU", {740, 460, 0});
    if (engine.sceneRegistry().Find("menu")) {
        widgets.LoadsScene(menu, "menu");
    } else {
        // No menu scene in this build: the button stays hidden.
        menu.sceneObject().SetActive(false);
    }
    // Confetti that keeps moving although the game over has stopped the world's time.
    SceneObject& confetti = engine.CreateObject("Confetti", &t);
    confetti.AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.startLifetime = 2;
        p.emissionRate = 40;
        p.startSpeed = 3;
        p.gravityModifier = 0.2f;
        p.seed = 11;
    });
    confetti.AddComponent<ParticleNoTimeScale>();
    panel.SetActive(false);
    scene.game->endGame = &panel;
}

// The mission screen: HUD gauges and labels for the mode in use.
void BuildHud(Engine& engine, MissionScene& scene, const MissionSetup& setup, GameUIController& ui) {
    const SceneWidgets widgets(engine);
    RLGame& game = *scene.game;
    SceneObject& hud = engine.CreateObject("GameUI");
    scene.hud = &hud;
    Transform& t = hud.transform();
    SceneObject& dial = engine.CreateObject("Speedometer", &t);
    dial.transform().localPosition = {1140, 560, 0};
    dial.AddComponent<SpriteWidget>().spriteName = "speedometer";
    SceneObject& needle = engine.CreateObject("Needle", &dial.transform());
    needle.AddComponent<SpriteWidget>().spriteName = "needle";
    ui.speedometerSprite = &needle.transform();
    // At rest the needle points at 132 degrees and sweeps to -132 at 88 km/h.
    ui.speedometerAngles = {132, -132};
    ui.gearLabel = &widgets.Label("GearLabel", &dial, "P", {0, 40, 0});
    ui.distanceLabel = &widgets.Label("DistanceLabel", &hud, "0", {640, 40, 0});
    // The gear sits under the dial's hub, the run's clock or distance and the score in the top middle.
    ui.gearLabel->fontSize = 20;
    ui.distanceLabel->fontSize = 28;
    for (TextLabel* text : {ui.gearLabel.Get(), ui.distanceLabel.Get()})
        text->alignment = TextAlignment::Center;
    if (setup.isCollectedItem) {
        const int countdown = static_cast<int>(setup.timeToGameOver);
        game.timerLabel = &widgets.Label("TimerLabel", &hud,
                                         MissionText::Clock(countdown / 60, countdown % 60), {640, 40, 0});
        game.scoreUI = &widgets.Label("ScoreLabel", &hud, "0", {640, 80, 0});
        game.timerLabel->fontSize = 28;
        game.scoreUI->fontSize = 20;
        for (TextLabel* text : {game.timerLabel.Get(), game.scoreUI.Get()})
            text->alignment = TextAlignment::Center;
        ui.distanceLabel->sceneObject().SetActive(false);  // the distance is not the score here
    } else {
        SceneObject& gauge = engine.CreateObject("FuelGauge", &t);
        gauge.transform().localPosition = {100, 60, 0};
        game.fuelFill = &gauge.AddComponent<Slider>();
        game.fuelFill->SetValue(setup.fuel);
        widgets.Label("FuelCaption", &gauge, "FUEL", {0, -24, 0});
        widgets.Bind(widgets.MakeButton(mission_names::kFinishButton, &hud, "FINISH", {1180, 200, 0}), game,
                     "GameOver");
    }
    widgets.Bind(widgets.MakeButton("BeepButton", &hud, "HORN", {900, 700, 0}), game, "Beep");
    BuildLaunchControls(engine, scene);
    BuildEndPanel(engine, scene, setup);
}

// The cabin of the 2D mission: the engine lever and the steering wheel.
SceneObject& BuildCabin(Engine& engine, MissionScene& scene) {
    SceneObject& cabin = engine.CreateObject(std::string(mission_names::kCabin), &scene.hud->transform());
    SceneObject& lever = engine.CreateObject(std::string(mission_names::kLeverImage), &cabin.transform());
    lever.transform().localPosition = {1000, 520, 0};
    SpriteWidget& leverImage = lever.AddComponent<SpriteWidget>();
    leverImage.spriteName = "lever_off";
    lever.AddComponent<Lever>();  // hands the image over again when the cabin first shows
    scene.game->leverSprite = &leverImage;
    SceneWidgets::Bind(lever.AddComponent<Button>(), *scene.game, "Engine");
    SceneObject& wheel = engine.CreateObject("SteeringWheel", &cabin.transform());
    wheel.transform().localPosition = {640, 600, 0};
    SpriteWidget& image = wheel.AddComponent<SpriteWidget>();
    image.spriteName = "steering_wheel";
    wheel.AddComponent<Rudder>([&](Rudder& r) {
        r.rudder = &image;
        r.smooth = 8;
    });
    scene.game->leverOn = "lever_on";
    return cabin;
}

// The fuel cans of the distance run: each a spawn point with its can, which a truck driving through takes.
void BuildFuelCans(Engine& engine, MissionScene& scene) {
    int n = 0;
    for (const FuelCanPlace& place : kFuelCans) {
        const std::string id = std::to_string(++n);
        SceneObject& point = engine.CreateObject("FuelSpawn" + id, &scene.world->transform());
        const float ground = MissionGroundHeight(place.x, place.z);
        point.transform().localPosition = {place.x, place.bobs ? PickUpItem::kLowHeight : ground + 1.2f,
                                           place.z};
        SceneObject& can = engine.CreateObject("FuelCan" + id, &point.transform());
        BoxCollider& area = can.AddComponent<BoxCollider>();
        area.isTrigger = true;
        area.size = {7, 6, 7};
        // A red and a yellow jerry can, 2 m tall; the pickup shows one of them.
        std::vector<Ref<SceneObject>> looks;
        for (const FuelCanLook& variant : kFuelCanLooks) {
            SceneObject& look = engine.CreateObject(variant.name, &can.transform());
            look.transform().localScale = Vector3::One() * kFuelCanScale;
            LauncherTruckModel::BuildFuelCanLook(engine, look.transform(), variant.color);
            looks.emplace_back(&look);
        }
        can.AddComponent<PickUpItem>([&](PickUpItem& p) {
            p.variants = {"red", "yellow"};
            p.models = looks;
            p.isBillBoard = !place.bobs;
            p.isMoved = place.bobs;
            p.isRotate = place.bobs;
            p.speed = 0.5f;
        });
        PickUpItemsSpawn& spawn = point.AddComponent<PickUpItemsSpawn>([&](PickUpItemsSpawn& s) {
            s.itemModel = &can;
            s.timeToRespawn = 30;
        });
        can.AddComponent<FuelPickup>().spawn = &spawn;
        can.SetActive(false);  // the spawn point shows it on its first frame
    }
}

// Two fog zones on the distance route (a misty hollow, then clear air again) and the lake's water, which the
// camera can dive under.
void BuildWeather(Engine& engine, MissionScene& scene) {
    // The starting fog has the same colour and density as ClearZone below, so driving through that
    // zone after the mist brings the opening look back. Change both together.
    RenderSettings& render = RenderSettings::Of(engine);
    render.fog = true;
    render.fogColor = {0.72f, 0.78f, 0.85f, 1};
    render.fogDensity = 0.002f;
    struct Zone {
        const char* name;
        float x, z;
        Color color;
        float density;
    };
    for (const Zone& zone : {Zone{"MistZone", -50, -5, {0.55f, 0.58f, 0.65f, 1}, 0.03f},
                             Zone{"ClearZone", 40, -35, {0.72f, 0.78f, 0.85f, 1}, 0.002f}}) {
        SceneObject& o = engine.CreateObject(zone.name, &scene.world->transform());
        // The 10 m high box is centred 3 m above the ground, so it reaches from 2 m below to 8 m
        // above it and still catches a truck where the zone's ground rises or dips a little.
        o.transform().localPosition = {zone.x, MissionGroundHeight(zone.x, zone.z) + 3, zone.z};
        BoxCollider& area = o.AddComponent<BoxCollider>();
        area.isTrigger = true;
        area.size = {24, 10, 24};
        o.AddComponent<FogTrigger>([&](FogTrigger& f) {
            f.fogColor = zone.color;
            f.targetDensity = zone.density;
            f.changeTimeSpeed = 0.5f;
        });
    }
}

// The lake: a water surface over the basin, and the camera's dive effect.
void BuildLake(Engine& engine, MissionScene& scene) {
    Block(engine, "Water", scene.world->transform(), {kLakeX, kWaterLevel, kLakeZ},
          {2 * kLakeRadius, 0.05f, 2 * kLakeRadius}, Paint("WaterPaint", {0.1f, 0.35f, 0.6f, 0.6f}));
    // A day sky, deep blue overhead and pale towards a horizon the colour of the fog; the dive takes it away.
    auto sky = ModelParts::Sky("Sky_Day", {0.24f, 0.50f, 0.86f, 1}, {0.72f, 0.80f, 0.90f, 1},
                               {0.45f, 0.52f, 0.40f, 1});
    RenderSettings::Of(engine).skybox = sky;
    if (SceneObject* rig = engine.Find(mission_names::kCameraRig)) {
        Underwater& water = rig->AddComponent<Underwater>();
        water.underwaterLevel = kWaterLevel;
        water.defaultSkybox = sky;
    }
}

// A hover drone off the route and the rock it must not touch: pushed into the rock ("Obstacle"), it sinks.
void BuildHover(Engine& engine, MissionScene& scene) {
    const float x = -95, z = 70, ground = MissionGroundHeight(x, z);  // outside the checkpoint ring
    SceneObject& rock = engine.CreateObject("Rock", &scene.world->transform());
    rock.tag = DropDown::kObstacleTag;
    rock.transform().localPosition = {x - 3.5f, ground + 1.5f, z};
    rock.AddComponent<BoxCollider>().size = {2, 3, 3};
    // A boulder filling its 2 × 3 × 3 box: a tapered block with a second, tilted one leaning on it.
    static const auto boulder = ModelParts::Finish(
        MeshBuilder("Rock")
            .Frustum({0, -0.3f, 0}, 1.45f, 1.0f, 2.4f, 7, Quaternion::Euler(0, 20, 0))
            .Frustum({0.1f, 0.9f, 0.3f}, 0.9f, 0.45f, 1.2f, 6, Quaternion::Euler(8, 0, -10)));
    SceneObject& rockLook = ModelParts::Part(engine, "RockLook", rock.transform(), boulder,
                                             Paint("RockPaint", {0.4f, 0.38f, 0.35f, 1}));
    rockLook.transform().localScale = {2 / 2.9f, 1, 3 / 2.9f};
    SceneObject& drone = engine.CreateObject("HoverDrone", &scene.world->transform());
    drone.transform().localPosition = {x, ground + 2, z};
    drone.AddComponent<Rigidbody>([](Rigidbody& r) {
        r.mass = 40;
        r.useGravity = false;
        r.drag = 2;  // it hovers: a push dies away
    });
    drone.AddComponent<BoxCollider>().size = {1.6f, 0.6f, 1.6f};
    // A body with four arms out to the corners of its 1.6 × 0.6 × 1.6 box, each arm with a rotor disc.
    static const auto frame = [] {
        MeshBuilder b("Drone");
        b.Box({0, 0, 0}, {0.6f, 0.3f, 0.6f});
        for (const float turn : {45.0f, 135.0f})
            b.Box({0, 0.05f, 0}, {0.12f, 0.08f, 1.9f}, Quaternion::Euler(0, turn, 0));
        for (const float x : {-0.62f, 0.62f})
            for (const float z : {-0.62f, 0.62f}) b.Cylinder({x, 0.15f, z}, 0.06f, 0.2f, 6);
        return ModelParts::Finish(b);
    }();
    static const auto rotors = [] {
        MeshBuilder b("DroneRotors");
        for (const float x : {-0.62f, 0.62f})
            for (const float z : {-0.62f, 0.62f}) b.Cylinder({x, 0.27f, z}, 0.17f, 0.03f, 12);
        return ModelParts::Finish(b);
    }();
    SceneObject& droneLook = ModelParts::Part(engine, "DroneLook", drone.transform(), frame,
                                              Paint("DronePaint", {0.2f, 0.2f, 0.25f, 1}));
    ModelParts::Part(engine, "DroneRotors", droneLook.transform(), rotors,
                     Paint("DroneRotorPaint", {0.75f, 0.75f, 0.78f, 1}));
    FakeFly& fly = drone.AddComponent<FakeFly>([&](FakeFly& f) {
        f.minY = ground + 0.3f;
        f.maxY = ground + 4;
        f.speed = 1.5f;
    });
    drone.AddComponent<DropDown>().ff = &fly;
}

// Launch bonuses float up from the middle of the screen.
void BuildBonusTexts(Engine& engine, MissionScene& scene) {
    // Kept as a template for LaunchBonusText; the spot in the HUD below marks where the texts
    // start.
    SceneObject& text = engine.CreateTemplate("BonusText");
    text.AddComponent<TextLabel>().fontSize = 28;
    text.AddComponent<ScoreTextScript>().fadeTime = 1.5f;
    SceneObject& spot = engine.CreateObject("BonusTexts", &scene.hud->transform());
    spot.transform().localPosition = {640, 300, 0};
    spot.AddComponent<LaunchBonusText>().textTemplate = &text;
}

// The mission's interface is laid out in pixels of a 1280 × 800 screen from its top-left corner, by the
// positions of its objects; a ScreenRect on each widget object puts it there when the screen is drawn. Each
// widget keeps to the part of the screen it was laid out in (left, middle or right third; top, middle or
// bottom third), so on a screen of another shape the pedals stay at the bottom corners and the wallet at the
// top right, and on the 1280 × 800 screen everything sits exactly where it was laid out.
void PlaceWidgets(SceneObject& root) {
    bool widget = false;
    Vector2 size{160, 40};
    for (const auto& c : root.Components()) {
        if (dynamic_cast<const HoldButton*>(c.get())) {
            size = {110, 110};
        } else if (dynamic_cast<const Button*>(c.get())) {
            size = {160, 48};
        } else if (const auto* label = dynamic_cast<const TextLabel*>(c.get()); label && !widget) {
            size = {260, static_cast<float>(label->fontSize) * 1.4f + 4};
        } else if (dynamic_cast<const Slider*>(c.get())) {
            size = {200, 24};
        } else if (dynamic_cast<const SpriteWidget*>(c.get()) && !widget) {
            size = {180, 180};
        } else {
            continue;
        }
        widget = true;
    }
    if (widget && !root.GetComponent<ScreenRect>()) {
        const Vector3 at = root.transform().position();
        SceneWidgets::Place(root, {at.x, at.y}, size);
    }
    for (Transform* child : root.transform().children()) PlaceWidgets(child->sceneObject());
}
}  // namespace

// Turns world metres into the fractions GroundSample expects, x = 0 becoming 0.5, and the result
// back into a world height. It is the exact formula, while the terrain is sampled every 3.125 m,
// so the two can differ slightly between samples. Positions beyond 200 m are not clamped and
// return hills where no terrain exists.
float MissionGroundHeight(float x, float z) {
    const float u = (x + kGroundSize / 2) / kGroundSize, v = (z + kGroundSize / 2) / kGroundSize;
    return -kGroundDepth / 2 + GroundSample(u, v) * kGroundDepth;
}

MissionScene BuildMission(Engine& engine, const MissionSetup& setup) {
    MissionScene scene;
    BuildServices(engine);

    SceneObject& controller = engine.CreateObject("Mission");
    scene.controller = &controller;
    RLGame& game = controller.AddComponent<RLGame>();
    scene.game = &game;
    RLSelect& select = controller.AddComponent<RLSelect>();
    BestScore& best = controller.AddComponent<BestScore>();
    GameUIController& ui = controller.AddComponent<GameUIController>();
    ControlsChooser& chooser = controller.AddComponent<ControlsChooser>();

    SceneObject& world = engine.CreateObject("Scene3D");
    scene.world = &world;
    auto topol = LauncherTruckModel::TopolMaterial();
    BuildGround(engine, scene);
    BuildCheckpoints(engine, scene);
    BuildTruck(engine, scene, topol);
    BuildCameras(engine, scene);
    BuildSelectScreen(engine, scene, select, best);
    BuildHud(engine, scene, setup, ui);
    BuildControls(engine, scene, ui, chooser);
    BuildLake(engine, scene);
    BuildHover(engine, scene);
    if (setup.isCollectedItem)
        BuildBonusTexts(engine, scene);
    else {
        BuildFuelCans(engine, scene);
        BuildWeather(engine, scene);
    }

    game.is2dMode = setup.is2dMode;
    game.isCollectedItem = setup.isCollectedItem;
    game.timeToGameOver = setup.timeToGameOver;
    game.fuel = setup.fuel;
    game.factor = setup.factor;
    game.jerrycan = setup.jerrycan;
    game.topolMaterial = topol;
    for (int livery = 0; livery < LauncherTruckModel::kLiveryCount; ++livery)
        game.topolTexture.push_back(LauncherTruckModel::LiveryTexture(livery));
    game.startEngine = engine.resources.LoadAudioClip("Sounds/engine_start");
    game.beepSound = engine.resources.LoadAudioClip("Sounds/beep");
    game.openDoorsSound = engine.resources.LoadAudioClip("Sounds/doors_open");
    game.scene3D = &world;
    game.carDummy = scene.truck;  // parked (switched off) at game over
    if (setup.is2dMode) {
        // The cabin is the "vehicle" the mission opens; the truck itself drives once the engine has started.
        SceneObject& cabin = BuildCabin(engine, scene);
        game.isOneCarController = true;
        game.carModels = {&cabin};
        game.player = &cabin;
        scene.truck->SetActive(false);
    } else {
        game.carModels = {scene.truck};
        game.player = scene.truck;
    }
    select.gameContainer = scene.hud;
    for (SceneObject* screen : {scene.hud, scene.selectScreen, engine.Find(mission_names::kTopBar),
                                engine.Find(mission_names::kCabin)})
        if (screen) PlaceWidgets(*screen);
    world.SetActive(false);
    scene.hud->SetActive(false);
    return scene;
}

void BuildMissionScene(Engine& engine) {
    BuildMission(engine, {.sceneName = "mission"});
}

// Fields that are not named keep the defaults of MissionSetup. Turning isCollectedItem off
// replaces the timer, score and bonuses with the fuel gauge, cans and fog.
void BuildMissionDistanceScene(Engine& engine) {
    BuildMission(engine, {.sceneName = "mission-distance", .isCollectedItem = false});
}

void BuildMission2dScene(Engine& engine) {
    BuildMission(engine, {.sceneName = "mission-2d", .is2dMode = true});
}

}  // namespace rc

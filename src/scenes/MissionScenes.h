#pragma once

#include <string>
#include <vector>

namespace rc {

class BigRedButton;
class Engine;
class RLGame;
class SceneObject;
class TerrainData;

// The mission scenes, built in parts so that further parts (pickups, fuel cans) can be added to a built
// scene through the objects named here.
struct MissionSetup {
    std::string sceneName;  // what the restart button loads
    bool is2dMode = false;  // a cabin view: the world waits for the engine lever
    bool isCollectedItem = true;
    float timeToGameOver = 120;  // collected-items mode
    float fuel = 1;              // distance mode
    float factor = 0.0002f;      // fuel per unit of distance
    float jerrycan = 0.25f;
};

struct MissionScene {
    SceneObject* controller = nullptr;  // RLGame, RLSelect, BestScore, GameUIController, ControlsChooser
    SceneObject* world = nullptr;       // the 3D world, switched on when the mission opens
    SceneObject* ground = nullptr;
    SceneObject* truck = nullptr;
    std::vector<SceneObject*> checkpoints;
    SceneObject* selectScreen = nullptr;
    SceneObject* hud = nullptr;  // the mission screen
    RLGame* game = nullptr;
    BigRedButton* launcher = nullptr;
};

// The ground height of the mission terrain at a world position (x, z).
float MissionGroundHeight(float x, float z);

// Builds a whole mission scene.
MissionScene BuildMission(Engine& engine, const MissionSetup& setup);

// "mission": collected-items mode with a 120 s countdown; "mission-distance": distance mode with the fuel
// gauge; "mission-2d": the cabin view, frozen until the engine lever is pulled.
void BuildMissionScene(Engine& engine);
void BuildMissionDistanceScene(Engine& engine);
void BuildMission2dScene(Engine& engine);

}  // namespace rc

#include "scenes/BootScene.h"

#include "flow/LoadLevelOnStart.h"
#include "flow/SceneTime.h"
#include "mission/GameSettings.h"
#include "platform/scene/Engine.h"
#include "scenes/FlowScenes.h"

namespace rc {

void BuildBootScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildAdsServices(engine);
    BuildLoadingScreen(engine);
    // The first thing the player sees, behind the loading panel: the menu's picture.
    BuildBackdrop(engine, "menu_background");

    // The player's control choice lasts for the session: it survives scene loads by its own setting.
    engine.CreateObject("GameSettings").AddComponent<GameSettings>();

    engine.CreateObject("Boot").AddComponent<LoadLevelOnStart>().levelName = "menu";
}

}  // namespace rc

#include "scenes/BootScene.h"

#include "flow/LoadLevelOnStart.h"
#include "flow/SceneTime.h"
#include "platform/engine/Engine.h"
#include "scenes/FlowScenes.h"

namespace rc {

void BuildBootScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildAdsServices(engine);
    BuildLoadingScreen(engine);

    // ---- GameSettings: the mission's lasting settings object is created here (it survives scene loads by
    // its own setting, like the two services above). ----

    engine.CreateObject("Boot").AddComponent<LoadLevelOnStart>().levelName = "menu";
}

}  // namespace rc

#include "flow/LoadLevelOnClickAsync.h"

#include <memory>

#include "ads/AdsManager.h"
#include "flow/LoadingScreen.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

void LoadLevelOnClickAsync::OnClick() {
    if (levelName.empty()) return;
    const SceneRegistry* scenes = engine().options().scenes;
    if (!scenes || !scenes->Find(levelName)) {
        Log::Error("LoadLevelOnClickAsync on \"" + sceneObject().name + "\": no scene is named \"" +
                   levelName + "\"");
        return;
    }
    StartRoutine("LoadNewLevel", LoadNewLevel());
    AdsManager::ShowInterstitial(false);
}

Routine LoadLevelOnClickAsync::LoadNewLevel() {
    const std::shared_ptr<AsyncOperation> load = engine().LoadSceneAsync(levelName);
    LoadingScreen* screen = LoadingScreen::Instance.Get();
    if (!screen) co_return;
    // The first dot step runs here, on the button; the loading screen runs the later ones itself.
    StartRoutine(LoadingScreen::kLabelUpdate, screen->LabelUpdate());
    // A named awaitable: g++ 12 mishandles temporaries with owning captures inside a co_await expression.
    const WaitUntil loaded([load] { return load->isDone; });
    co_await loaded;
}

}  // namespace rc

#include "flow/LoadLevelOnStart.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

void LoadLevelOnStart::Start() {
    if (levelName.empty()) {
        Log::Warning("LoadLevelOnStart on \"" + sceneObject().name + "\": no scene to load is set");
        return;
    }
    engine().LoadSceneAsync(levelName);  // an unknown name is reported by the engine
}

}  // namespace rc

// Engine: building scenes and swapping them at the end of a frame.
#include "platform/scene/Engine.h"

#include <string>

#include "platform/core/Log.h"

namespace rc {

void Engine::BuildScene(const SceneEntry& scene) {
    activeScene_ = scene.name;
    {
        BuildScope scope(*this);
        scene.build(*this);
    }
    Log::Info("Loaded scene " + scene.name);
}

void Engine::SwapScene(const SceneEntry& scene) {
    // Hooks that run during the teardown may detach objects from dying trees (a trigger exit that lets go of
    // a rider) or create new roots; they go with the old scene too.
    for (std::vector<Ref<SceneObject>> doomed;;) {
        doomed.clear();
        for (const auto& o : objects_)
            if (o && !o->transform().parent() && !o->surviveLoad_) doomed.emplace_back(o.get());
        if (doomed.empty()) break;
        for (auto& r : doomed)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
    SweepDestroyed();
    BuildScene(scene);
}

bool Engine::LoadSceneNow(std::string_view name) {
    const SceneEntry* scene = options_.scenes->Find(name);
    if (!scene) return false;
    SwapScene(*scene);
    return true;
}

bool Engine::LoadScene(std::string_view name) {
    const SceneEntry* scene = options_.scenes->Find(name);
    if (!scene) {
        Log::Error("no scene is named \"" + std::string(name) + "\"");
        return false;
    }
    pendingLoad_ = PendingLoad{scene, false, 0, time.frameCount, nullptr};
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    const SceneEntry* scene = options_.scenes->Find(buildIndex);
    if (!scene) {
        Log::Error("no scene has build index " + std::to_string(buildIndex));
        return false;
    }
    pendingLoad_ = PendingLoad{scene, false, 0, time.frameCount, nullptr};
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    const SceneEntry* scene = options_.scenes->Find(name);
    if (!scene) {
        Log::Error("no scene is named \"" + std::string(name) + "\"");
        return op;
    }
    pendingLoad_ = PendingLoad{scene, true, options_.loadTime, time.frameCount, op};
    return op;
}

}  // namespace rc

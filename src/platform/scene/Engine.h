#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RandomGenerator.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Component.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/GuiEvent.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRegistry.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Time.h"
#include "platform/services/Application.h"
#include "platform/services/InputState.h"

namespace rc {

class PreferenceStore;

// One running world: the loaded scene's objects, the frame loop and the services components use. One engine
// exists at a time; Engine::Current() reaches it from code that has no component at hand.
class Engine {
public:
    struct Options {
        std::filesystem::path dataPath;    // preference store and screenshots; must be set to use them
        std::filesystem::path assetsPath;  // empty: Resources::DefaultRoot()
        uint64_t seed = 0;
        double loadTime = 0.5;  // real seconds an asynchronous scene load takes
        int screenWidth = 1280;
        int screenHeight = 800;
        const SceneRegistry* scenes = nullptr;
        std::optional<int64_t> clockStart;  // UTC ticks; unset: the clock follows the machine's
    };

    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Services.
    Time time;
    Clock clock;  // the date and time of day
    InputState input;
    RandomGenerator random;
    Screen screen;
    Application application;
    Layers layers;
    Resources resources;
    PreferenceStore& prefs();
    const Options& options() const { return options_; }

    // Objects. New objects are active roots (or children of `parent`).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template: kept out of the scene, its components never run; Instantiate copies it.
    SceneObject& CreateTemplate(std::string name);
    // Copies an object (a template or a live one) with its children and components. The copy keeps the
    // original's active flag, and references among the copied parts point at their copies.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // At the end of this frame (OnDisable, then OnDestroy).
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    // Keeps a root object (and its children) across scene loads; a child is made a root first.
    void DontDestroyOnLoad(SceneObject& object);

    // Search the loaded scene (and surviving objects), active objects only, in creation order.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<SceneObject*> RootObjects() const;
    // Every object of the scene, active or not (templates left out), in creation order.
    std::vector<SceneObject*> AllObjects() const;
    // The templates the scene registered (CreateTemplate), in creation order.
    std::vector<SceneObject*> TemplateRoots() const;

    // Scenes.
    const SceneRegistry& sceneRegistry() const { return *options_.scenes; }
    // Builds a scene at once (the runtime's first scene); false when no scene has the name.
    bool LoadSceneNow(std::string_view name);
    // Swaps scenes at the end of this frame.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    // Swaps after the load time has passed; isLoading() holds meanwhile.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    bool isLoading() const { return pendingLoad_.has_value() && pendingLoad_->async; }
    const std::string& activeSceneName() const { return activeScene_; }

    // Frame loop.
    void Step(double unscaledDeltaTime);
    // OnApplicationQuit on every live component, then every object destroyed. Runs once.
    void Shutdown();
    template <class T, class... Args>
    T& AddSystem(Args&&... args);
    template <class T>
    T* GetSystem() const;
    // Errors that escaped a hook, a delayed call or a routine (each was logged and the frame went on).
    int uncaughtErrors() const { return uncaughtErrors_ + routines_.errors(); }
    // Runs a hook that an engine system delivers (OnPostRender, trigger and collision events) under the frame
    // loop's guard: an error escaping it is logged and counted like one from Update. False when it threw.
    bool CallHook(Component& c, const char* hook, const std::function<void()>& call);
    const GuiEvent& guiEvent() const { return guiEvent_; }
    // What the interface drew in this frame's repaint pass, one line a control (filled by the interface).
    const std::vector<std::string>& lastGuiPass() const { return guiRecord_; }
    void RecordGui(std::string line) {
        if (guiEvent_.type == GuiEventType::Repaint) guiRecord_.push_back(std::move(line));
    }
    GuiEvent& guiEvent() { return guiEvent_; }

    // Routine and delayed-call services behind Component's own operations.
    RoutineScheduler& routines() { return routines_; }
    void AddInvoke(Component& owner, std::string name, double seconds, std::function<void()> call);
    void CancelInvokes(const Component& owner, std::string_view name, bool all);
    bool HasInvoke(const Component& owner, std::string_view name) const;

    // While a build scope is open, new components wait with Awake/OnEnable until it closes, so a builder
    // can wire settings first. Scene builders run inside one.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct HookList {
        std::vector<Component*> items;
        ComponentType::Pass pass = nullptr;
        bool dirty = false;
    };
    // Values of Component::hookSlot_ besides an index in the list.
    static constexpr int kUnlisted = -1;
    static constexpr int kJoining = -2;
    struct Invocation {
        Ref<Component> owner;
        std::string name;
        double due;
        std::function<void()> call;
        bool cancelled = false;
    };
    struct PendingLoad {
        const SceneEntry* scene;
        bool async;
        double remaining;
        long long requestFrame;
        std::shared_ptr<AsyncOperation> operation;
    };

    // Lifecycle plumbing.
    void Register(SceneObject& o);
    void Awaken(SceneObject& o);          // Awake/OnEnable of an object that is active in the scene
    void ActivateTree(SceneObject& o);    // after it became active in the hierarchy
    void DeactivateTree(SceneObject& o);  // after it stopped being active in the hierarchy
    void AwakeComponent(Component& c);
    void AwakeIfLive(Component& c);  // a component just added
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(SceneObject& o);
    void DestroyNow(Component& c);
    void DestroyComponentHooks(Component& c);
    void ListLive(Component& c);
    void Unlist(Component& c);
    void QueueStart(Component& c);
    void SweepDestroyed();

    void RunStarts();
    void RunHook(Hook hook);
    void SortDispatch();
    void RunInvokes();
    void RunGui();
    void FinishFrame();
    void SwapScene(const SceneEntry& scene);
    void BuildScene(const SceneEntry& scene);
    template <class F>
    bool Guard(Component& c, const char* hook, F&& f);
    // Logs and counts the exception being handled; `alive` is the component when it still exists.
    void LogHookError(const Component* alive, const char* hook);

    Options options_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; holes swept at frame end
    bool objectsDirty_ = false;
    std::vector<std::vector<HookList>> hookLists_;  // [type index][hook]
    std::vector<std::size_t> dispatchOrder_;        // type indices in ComponentType::order, then name
    // The list a pass is walking. Components that join it meanwhile wait in joining_ (null when they left
    // again) and are appended when the walk ends, so the walk can keep the list's bounds in registers.
    HookList* walking_ = nullptr;
    std::vector<Component*> joining_;
    int dispatchGeneration_ = -1;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<Ref<SceneObject>> pendingAwake_;
    int buildDepth_ = 0;
    RoutineScheduler routines_;
    std::vector<Invocation> invokes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    GuiEvent guiEvent_;
    std::vector<std::string> guiRecord_;
    std::optional<PendingLoad> pendingLoad_;
    std::string activeScene_;
    double fixedAccumulator_ = 0;
    bool shutDown_ = false;
    int uncaughtErrors_ = 0;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!o || o->isTemplate() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!o || o->isTemplate() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T, class... Args>
T& Engine::AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
}

template <class T>
T* Engine::GetSystem() const {
    for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

}  // namespace rc

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Routine.h"

namespace rc {

class Collider;
class Collision;
class Engine;
class InputState;
class PreferenceStore;
class RandomGenerator;
class SceneObject;
class Time;
class Transform;

// A piece of game logic on a scene object. The engine calls the hooks at the moments of the frame order
// (docs/engine.md); a class overrides the ones it needs. Components are copyable so that Instantiate can copy
// a template with all its parts.
class Component : public Object {
public:
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnGUI() {}
    virtual void OnPostRender() {}
    virtual void OnApplicationQuit() {}

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const ComponentType& Type() const { return *type_; }
    // "OBJECT (Type)".
    std::string ReferenceName() const override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Shortcuts to the engine services most components use.
    Time& time() const;
    InputState& input() const;
    RandomGenerator& random() const;
    PreferenceStore& prefs() const;

    // Defined in SceneObject.h, which code calling it includes.
    template <class T>
    T* GetComponent() const;

    // Timed routines run on this component; they end when it is destroyed or its object deactivated.
    void StartRoutine(std::string name, Routine routine);
    void StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    int RunningRoutines(std::string_view name) const;

    // Delayed calls by name, in scaled seconds; lost when the object is destroyed.
    void Invoke(std::string name, double seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    bool HasObject() const { return object_ != nullptr; }

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHookRan_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;       // OnDestroy ran or is about to
    bool destroyQueued_ = false;
    // Per hook: the index in its type's list, Engine::kUnlisted, or Engine::kJoining while it waits to join
    // the list being walked.
    int hookSlot_[static_cast<int>(Hook::Count)] = {-1, -1, -1, -1};
};

template <class T, Hook H>
void ComponentType::RunPass(Component* const* items, std::size_t end, std::size_t& next) {
    for (std::size_t i = next; i < end; ++i) {
        Component* c = items[i];
        if (!c) continue;
        next = i;
        T& component = static_cast<T&>(*c);
        if constexpr (H == Hook::Update)
            component.T::Update();
        else if constexpr (H == Hook::LateUpdate)
            component.T::LateUpdate();
        else if constexpr (H == Hook::FixedUpdate)
            component.T::FixedUpdate();
        else
            component.T::OnGUI();
    }
    next = end;
}

template <class T>
ComponentType& ComponentType::Of() {
    static ComponentType& type = []() -> ComponentType& {
        auto t = std::make_unique<ComponentType>();
        t->name = NameFromTypeInfo(typeid(T));
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            t->pass[static_cast<int>(Hook::Update)] = &RunPass<T, Hook::Update>;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            t->pass[static_cast<int>(Hook::LateUpdate)] = &RunPass<T, Hook::LateUpdate>;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            t->pass[static_cast<int>(Hook::FixedUpdate)] = &RunPass<T, Hook::FixedUpdate>;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>)
            t->pass[static_cast<int>(Hook::OnGUI)] = &RunPass<T, Hook::OnGUI>;
        for (int h = 0; h < static_cast<int>(Hook::Count); ++h) t->hooks[h] = t->pass[h] != nullptr;
        if constexpr (requires(SettingList<T> & s) { T::Settings(s); }) {
            SettingList<T> list(t->settings, t->operations, t->properties);
            T::Settings(list);
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            t->clone = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        return Register(std::move(t));
    }();
    return type;
}

}  // namespace rc

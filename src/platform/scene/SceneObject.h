#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectName.h"

namespace rc {

class Engine;
class Transform;

// The engine's scene entity. The engine owns scene objects; an object owns its components, the first of which
// is always its Transform. A template is kept out of the scene: its components never run, and Instantiate
// copies it.
class SceneObject final : public Object {
public:
    // Written whole; every write is counted (ObjectName::writes()) for the indexes of objects by name.
    ObjectName name;

    std::string ReferenceName() const override { return name; }
    std::string tag = "Untagged";
    int layer = 0;  // 0..31
    // Part of the fixed scenery: it never moves at run time.
    bool isStatic = false;

    Engine& engine() const { return *engine_; }
    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool isTemplate() const { return template_; }
    // The position among the scene's objects: objects created earlier come first.
    std::size_t sceneIndex() const { return sceneIndex_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component. Outside a scene build its Awake and OnEnable run at once (on an active object);
    // `configure` runs before them so that settings are in place when Awake reads them.
    template <class T>
    T& AddComponent(const std::function<void(T&)>& configure = {});

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    ~SceneObject() override;

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);
    Component& Attach(std::unique_ptr<Component> c, const ComponentType& type);
    void AfterAdd(Component& c);

    Engine* engine_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool template_ = false;
    bool surviveLoad_ = false;
    bool destroyQueued_ = false;
    std::size_t sceneIndex_ = 0;
};

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace rc

#include "platform/scene/Transform.h"

namespace rc {

template <class T>
T& SceneObject::AddComponent(const std::function<void(T&)>& configure) {
    auto owned = std::make_unique<T>();
    T& c = *owned;
    Attach(std::move(owned), ComponentType::Of<T>());
    if (configure) configure(c);
    AfterAdd(c);
    return c;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->sceneObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace rc

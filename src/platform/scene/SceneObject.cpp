/*
 * Builds a scene object around its transform, attaches further components and tells the engine
 * when the object becomes active or inactive. An object is active in the hierarchy only while it
 * and its ancestors all have their own flag set and none is a template.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Engine.h"

namespace rc {

SceneObject::SceneObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine) {
    transform_ =
        static_cast<Transform*>(&Attach(std::make_unique<Transform>(), ComponentType::Of<Transform>()));
    transform_->awoken_ = true;  // a transform has no hooks; it is live from the start
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->sceneObject().active_ || t->sceneObject().template_) return false;
    return true;
}

void SceneObject::SetActive(bool value) {
    if (active_ == value) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so only the
    // flag is stored and the engine is not called.
    const bool was = activeInHierarchy();
    active_ = value;
    const bool now = activeInHierarchy();
    if (!was && now)
        engine_->ActivateTree(*this);
    else if (was && !now)
        engine_->DeactivateTree(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    c->object_ = this;
    c->type_ = &type;
    components_.push_back(std::move(c));
    return *components_.back();
}

void SceneObject::AfterAdd(Component& c) {
    engine_->AwakeIfLive(c);
}

// Components are tried in the order they were attached.
Component* FirstComponentWhere(const SceneObject& object, const std::function<bool(Component&)>& matches) {
    for (const auto& c : object.Components())
        if (matches(*c)) return c.get();
    return nullptr;
}

}  // namespace rc

/*
 * Connects a component to its object and to the engine services it uses. The accessors, routines
 * and delayed calls go through object_ to the Engine, so they need object_ to be set; it is still
 * null while the component is being constructed. Routines and delayed calls are kept by the engine
 * with this component as owner, which is how they can be stopped by name or all together.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

std::string Component::ReferenceName() const {
    return sceneObject().name + " (" + Type().name + ")";
}

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
Time& Component::time() const {
    return engine().time;
}
InputState& Component::input() const {
    return engine().input;
}
RandomGenerator& Component::random() const {
    return engine().random;
}
PreferenceStore& Component::prefs() const {
    return engine().prefs();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake or on an inactive object just the flag changes; AwakeComponent or ActivateTree
    // reads it later and calls OnEnable then. Once destroyed_ is set, toggling calls no more
    // hooks.
    if (!awoken_ || destroyed_ || !object_->activeInHierarchy()) return;
    if (value)
        engine().EnableComponent(*this);
    else
        engine().DisableComponent(*this);
}

void Component::StartRoutine(std::string name, Routine routine) {
    // The enabled flag is not asked, so a disabled component on an active object can start
    // routines.
    if (!object_->activeInHierarchy() || destroyed_) {
        Log::Warning("routine " + name + " not started: \"" + object_->name + "\" is inactive");
        return;
    }
    engine().routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    engine().routines().Stop(*this, name);
}
void Component::StopAllRoutines() {
    engine().routines().StopAll(*this);
}
int Component::RunningRoutines(std::string_view name) const {
    return engine().routines().CountRunning(*this, name);
}

void Component::Invoke(std::string name, double seconds, std::function<void()> call) {
    engine().AddInvoke(*this, std::move(name), seconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) {
    engine().CancelInvokes(*this, name, false);
}
void Component::CancelInvoke() {
    engine().CancelInvokes(*this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
    return engine().HasInvoke(*this, name);
}

}  // namespace rc

/*
 * Decides when a hold button may be taken, and finds one by object name.
 */
#include "platform/ui/HoldButton.h"

#include "platform/scene/Engine.h"

namespace rc {

// held_ is left out, so it takes its default of false.
HoldButton::HoldButton(const HoldButton& other)
    : Component(other), UiDescribable(other), interactable(other.interactable) {}

bool HoldButton::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    held_ = true;
    return true;
}

HoldButton* HoldButton::Find(const Engine& engine, std::string_view name) {
    SceneObject* o = engine.Find(name);
    return o ? o->GetComponent<HoldButton>() : nullptr;
}

}  // namespace rc

/*
 * Runs a button's click actions in list order and formats them as text. Binding appends an Action;
 * at click time a non-empty operation name is looked up on the target's type, otherwise the stored
 * callback is called. Click tests the button's state once, so an action that disables the button
 * does not stop those after it.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/scene/SceneObject.h"

namespace rc {

std::string SettingText<Button::Action>::Format(const Button::Action& a) {
    if (!a.targeted) return "callback";
    const Component* t = a.target.Get();
    // With target "Shop" of type "Door" and operation "Open" this ends as "Shop.Open"... the type
    // name sits between: "Shop.Door.Open".
    const std::string target = t ? t->sceneObject().name + "." + t->Type().name : "(gone)";
    return a.operation.empty() ? target + " callback" : target + "." + a.operation;
}

void Button::Settings(SettingList<Button>& s) {
    s.Add("interactable", &Button::interactable).Add("onClick", &Button::onClick);
}

void Button::AddListener(std::function<void()> call) {
    onClick.push_back({{}, {}, std::move(call), false});
}

void Button::AddListener(Component& target, std::function<void()> call) {
    onClick.push_back({&target, {}, std::move(call), true});
}

// pressed_ is left out and so starts false; a field added to the class must be listed here to be
// copied.
Button::Button(const Button& other)
    : Component(other),
      Clickable(other),
      UiDescribable(other),
      interactable(other.interactable),
      onClick(other.onClick) {}

bool Button::AddOperation(Component& target, std::string_view operation) {
    if (!target.Type().FindOperation(operation)) {
        Log::Error("Button \"" + sceneObject().name + "\": " + target.Type().name + " has no operation \"" +
                   std::string(operation) + "\" to bind");
        return false;
    }
    onClick.push_back({&target, std::string(operation), {}, true});
    return true;
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The copy keeps the loop valid when an action adds or clears listeners; additions first run
    // on the next click.
    const std::vector<Action> actions = onClick;
    for (const Action& a : actions) Run(a);
    return true;
}

void Button::Run(const Action& a) const {
    // An untargeted callback has an empty target too, so only the flag tells it from a destroyed
    // one.
    if (a.targeted && !a.target) {
        Log::Warning("Button \"" + sceneObject().name + "\": skipped an action whose target is gone");
        return;
    }
    if (a.operation.empty()) {
        // Calling an empty std::function would throw.
        if (a.call) a.call();
        return;
    }
    Component& target = *a.target;
    if (const NamedOperation* op = target.Type().FindOperation(a.operation))
        op->call(target);
    else
        Log::Error("Button \"" + sceneObject().name + "\": " + target.Type().name + " has no operation \"" +
                   a.operation + "\"");
}

std::string Button::UiContent() const {
    return "onClick " + SettingText<std::vector<Action>>::Format(onClick);
}

}  // namespace rc

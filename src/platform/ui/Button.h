#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Clickable.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// An interface button. A click runs the actions of onClick in order, unless the button is not interactable,
// the component is disabled or its object inactive: then the click does nothing.
//
// Actions are typed callbacks or named operations of components (those a class lists with
// `s.Operation(...)`). An action with a target is skipped, with a warning, once that target is destroyed.
// Instantiate re-points the targets of named operations that lie in the copied tree; typed callbacks keep
// whatever they captured.
class Button : public Component, public Clickable, public UiDescribable {
public:
    struct Action {
        Ref<Component> target;
        std::string operation;       // a named operation of target's class; empty for a callback
        std::function<void()> call;  // the callback
        bool targeted = false;       // bound to target: dropped once it is gone
    };

    bool interactable = true;
    std::vector<Action> onClick;

    Button() = default;
    Button(const Button& other);  // a copy starts with no pointer on it

    static void Settings(SettingList<Button>& s);

    void AddListener(std::function<void()> call);
    // A callback that acts on `target`: it stops running once target is destroyed.
    void AddListener(Component& target, std::function<void()> call);
    // Binds target's operation by name; false, with an error, when its class has no such operation.
    bool AddOperation(Component& target, std::string_view operation);
    void RemoveAllListeners() { onClick.clear(); }

    // The click notification: runs the actions on a snapshot of the list. An exception from an action ends
    // the click and passes to the caller.
    bool Click() override;

    std::string UiKind() const override { return "Button"; }
    // The bound actions, "onClick [ShopController.ShowDialog, callback]".
    std::string UiContent() const override;
    bool UiEnabled() const override { return enabled() && interactable; }

    // Whether a pointer pressed the button and has not let go yet (PointerControls keeps this), so that it
    // can be drawn pushed in; it does not decide whether a release clicks.
    bool isPressed() const { return pressed_ && interactable && isActiveAndEnabled(); }
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    void Run(const Action& action) const;

    bool pressed_ = false;
};

// onClick reads as a list of "Object.Operation" entries (callbacks as "callback"), and its targets are
// re-pointed when a button is copied.
template <>
struct SettingText<Button::Action> {
    static std::string Format(const Button::Action& a);
};
template <>
struct RefRemap<Button::Action> {
    static void Apply(Button::Action& a, const std::function<Object*(Object*)>& map) {
        RefRemap<Ref<Component>>::Apply(a.target, map);
    }
};

}  // namespace rc

#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

class Engine;

// An on-screen control that counts while it is held, such as a pedal of a touch driving panel: the platform
// layer (or a script's `press NAME` / `release NAME`, or an autoplay driver) presses it and lets it go, and
// game code reads isHeld() whenever it wants. A button that is not interactable, disabled or on an inactive
// object reads as released; disabling it or deactivating its object lets it go, so a hidden panel never
// leaves a control held.
class HoldButton : public Component, public UiDescribable {
public:
    bool interactable = true;

    HoldButton() = default;
    HoldButton(const HoldButton& other);  // a copy starts released
    static void Settings(SettingList<HoldButton>& s) { s.Add("interactable", &HoldButton::interactable); }

    // Takes hold; false (and nothing held) when the button is not interactable, disabled or inactive.
    bool Press();
    void Release() { held_ = false; }
    bool isHeld() const { return held_ && interactable && isActiveAndEnabled(); }

    // The hold-button on the first active object named `name` (what the script lines act on); nullptr when
    // there is none.
    static HoldButton* Find(const Engine& engine, std::string_view name);

    void OnDisable() override { held_ = false; }

    std::string UiKind() const override { return "HoldButton"; }
    std::string UiContent() const override { return isHeld() ? "held" : "released"; }
    bool UiEnabled() const override { return enabled() && interactable; }

private:
    bool held_ = false;
};

}  // namespace rc

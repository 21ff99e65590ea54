#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A soda machine: while the player stands in its trigger volume it offers "Press E for a pop" and drops a
// copy of `sodaPrefab` into its tray on each E press. The cans stay where they were dropped.
class VendingMachine : public Component {
public:
    Ref<SceneObject> sodaPrefab;
    std::shared_ptr<const AudioClip> vendingMachine;
    std::string font;

    static constexpr const char* kPrompt = "Press E for a pop";
    static constexpr const char* kNotConfiguredMessage =
        "Soda machine instance has variables not assigned in the inspector. This soda machine will not "
        "work..";
    static constexpr Vector3 kTrayPosition{0.2f, 0.55f, 0.3f};

    static void Settings(SettingList<VendingMachine>& s);

    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnGUI() override;

    bool inZone() const { return inZone_; }

private:
    bool inZone_ = false;
    bool inert_ = false;
};

}  // namespace rc

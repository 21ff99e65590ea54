/*
 * Sells cans from a trigger volume: stays set `inZone_` and watch for the key, and OnGUI draws the
 * prompt from that flag. A machine with a missing setting is made inert in Start, so it neither
 * prompts nor sells.
 */
#include "station/VendingMachine.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "station/Prompt.h"

namespace rc {

void VendingMachine::Settings(SettingList<VendingMachine>& s) {
    s.Add("sodaPrefab", &VendingMachine::sodaPrefab)
        .Add("vendingMachine", &VendingMachine::vendingMachine)
        .Add("font", &VendingMachine::font);
}

void VendingMachine::Start() {
    if (!sodaPrefab || !vendingMachine || font.empty()) {
        Log::Info(kNotConfiguredMessage);
        inert_ = true;
    }
}

// Stays are raised once per physics step, so a press counts in every step of the frame it went down in.
void VendingMachine::OnTriggerStay(Collider& other) {
    if (inert_ || !other.sceneObject().CompareTag("Player")) return;
    inZone_ = true;
    // The template is tested again because Start checked it only once.
    if (!input().GetKeyDown("E") || !sodaPrefab) return;
    AudioSource::PlayClipAtPoint(engine(), vendingMachine, transform().position());
    const Transform& source = sodaPrefab->transform();
    SceneObject& can = engine().Instantiate(*sodaPrefab, source.position(), source.rotation());
    can.transform().SetParent(&transform(), true);
    // Set after the parenting, since a local position is relative to the parent.
    can.transform().localPosition = kTrayPosition;
}

void VendingMachine::OnTriggerExit(Collider& other) {
    // Other colliders leaving, such as a bot's, must not end the player's prompt.
    if (other.sceneObject().CompareTag("Player")) inZone_ = false;
}

void VendingMachine::OnGUI() {
    if (inZone_) DrawCenterPrompt(engine(), kPrompt, font);
}

}  // namespace rc

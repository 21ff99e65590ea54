#include "station/TicketMachine.h"

#include "platform/physics/Collider.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "station/Prompt.h"

namespace rc {

void TicketMachine::Settings(SettingList<TicketMachine>& s) {
    s.Add("ticketing", &TicketMachine::ticketing).Add("font", &TicketMachine::font);
}

// Stays are raised once per physics step, so a press counts in every step of the frame it went down in.
void TicketMachine::OnTriggerStay(Collider& other) {
    if (!other.sceneObject().CompareTag("Player")) return;
    inZone_ = true;
    if (input().GetKeyDown("E")) AudioSource::PlayClipAtPoint(engine(), ticketing, transform().position());
}

void TicketMachine::OnTriggerExit(Collider&) {
    inZone_ = false;
}

void TicketMachine::OnGUI() {
    if (inZone_) DrawCenterPrompt(engine(), kPrompt, font);
}

}  // namespace rc

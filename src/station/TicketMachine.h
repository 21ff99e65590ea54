#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A ticket machine: while the player stands in its trigger volume it offers "Press E to interact" and makes
// its sound on each E press.
class TicketMachine : public Component {
public:
    std::shared_ptr<const AudioClip> ticketing;
    std::string font;

    static constexpr const char* kPrompt = "Press E to interact";

    static void Settings(SettingList<TicketMachine>& s);

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnGUI() override;

    bool inZone() const { return inZone_; }

private:
    bool inZone_ = false;
};

}  // namespace rc

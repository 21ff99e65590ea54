#pragma once

#include <string>
#include <string_view>

#include "scenes/AutoplayDriver.h"

namespace rc {

// Plays the menu (and the boot scene, which goes on to it): goes into the screenshots scene, waits for its
// batch, comes back with its back button, opens the game's web page, and quits.
class MenuAutoplay : public AutoplayDriver {
public:
    void BeforeFrame(Engine& engine) override;

private:
    enum class Step {
        WaitForMenu,
        EnterScene,
        WaitForScene,
        GoBack,
        WaitForReturn,
        OpenWebPage,
        Finish,
        Done
    };

    // True once the active scene is `scene`, no load is under way, and `settle` seconds have passed in it.
    bool Settled(Engine& engine, const std::string& scene, double settle);
    void Click(Engine& engine, std::string_view button);

    Step step_ = Step::WaitForMenu;
    std::string seenScene_;
    double enteredAt_ = 0;
    double waitingSince_ = -1;
};

}  // namespace rc

#pragma once

#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"

namespace rc::bench {

// Whether the designer's immediate-mode interface shows Grid City's progress label ("...%").
inline bool GridProgressShowing(const Engine& engine) {
    const GuiState* gui = GuiState::Find(engine);
    if (!gui) return false;
    for (const GuiState::Control& c : gui->lastRepaint())
        if (c.kind == GuiState::Kind::Label && !c.text.empty() && c.text.back() == '%') return true;
    return false;
}

// Loads "designer" and builds its Grid City as the designer's autoplay does: the button clicked through the
// interface, then frames of `step` seconds until the progress label has come and gone, and five more.
// Null when the city stands; otherwise why it does not.
inline const char* RunGridCity(Engine& engine, double step) {
    auto steps = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(step);
    };
    engine.LoadSceneNow("designer");
    steps(5);
    // The button's centre, from the top-left as the interface lays it out.
    engine.input.SetPointer({95, static_cast<float>(engine.screen.height) - 255});
    steps(2);
    engine.input.PressButton(0);
    steps(1);
    engine.input.ReleaseButton(0);
    bool seen = false;
    for (int frame = 0; frame < 100000; ++frame) {
        steps(1);
        const bool showing = GridProgressShowing(engine);
        if (seen && !showing) {
            steps(5);
            return nullptr;
        }
        seen = seen || showing;
    }
    return seen ? "Grid City did not finish" : "Grid City did not start";
}

}  // namespace rc::bench

#pragma once

#include <cstdint>
#include <map>

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"

namespace rc {

class Engine;

// Pointer presses on the toolkit's on-screen controls, for the play window's mouse and a touch screen's
// fingers alike: each pointer has an id (the mouse is one pointer, each finger another) and is tracked on
// its own, so the gas pedal stays held while another finger steers. Positions are interface pixels, origin
// top-left.
//
// - A hold button is held from a pointer's press on it until that pointer is released or cancelled, wherever
//   the pointer moves meanwhile: a thumb drifting off a pedal keeps driving, and only lifting it lets go (a
//   move never presses or releases anything). Held by several pointers, it stays held until the last lets go.
// - A button clicks when one pointer's press and its release are both on it.
// - While a ScreenCover (a full-screen advert) shows, a press goes to the cover and reaches no widget, and a
//   release clicks nothing; held controls are still let go.
// - Cancel (a cancelled touch, the window losing focus) lets a pointer's controls go without any click.
class PointerControls {
public:
    using PointerId = int64_t;
    // The mouse's id; touch identifiers are never negative, so they never meet it.
    static constexpr PointerId kMouse = -1;

    // True when a screen cover took the press, so the platform keeps it from the game's own pointer input.
    bool Press(Engine& engine, PointerId id, float x, float y);
    void Move(Engine& engine, PointerId id, float x, float y);
    void Release(Engine& engine, PointerId id, float x, float y);
    void Cancel(PointerId id);
    void CancelAll();

    // Pointers down now.
    std::size_t pointersDown() const { return pointers_.size(); }
    // Whether a screen cover shows on the engine's screen now.
    static bool Covered(const Engine& engine);

private:
    struct Pointer {
        Ref<HoldButton> hold;
        Ref<Button> button;
    };

    // Forgets the pointer and lets its hold button go unless another pointer still holds it.
    Pointer Forget(std::map<PointerId, Pointer>::iterator it);

    std::map<PointerId, Pointer> pointers_;
};

}  // namespace rc

#pragma once

#include <optional>

#include "platform/core/Vector2.h"

namespace rc {

class InputState;

// Fingers that are not on an on-screen control stand in for the mouse, so the scenes made for a mouse play
// by touch: the first such finger holds the left button where it is and its motion is the mouse's (the
// orbit camera turns, the walker looks around); a second finger turns that into a pinch, whose change of
// spread turns the wheel (zoom), with the button let go so the camera does not also turn. The button is
// held again only when every finger has lifted and a new one goes down.
class TouchGestures {
public:
    // Pixels of change in the two fingers' distance per wheel notch.
    static constexpr float kPixelsPerNotch = 60;

    // Positions are in screen pixels with the origin top-left, as pointer events give them; the input's
    // pointer is set y up from the bottom (screenHeight is the screen's height in pixels).
    void Down(InputState& input, int finger, Vector2 position, float screenHeight);
    void Move(InputState& input, int finger, Vector2 position, float screenHeight);
    // A lift (or a cancel: the same, as no click is made here).
    void Up(InputState& input, int finger, Vector2 position, float screenHeight);
    // Every finger gone (the page lost focus): the button is let go.
    void Reset(InputState& input);

    // Motion in pixels (y down) and wheel notches since the last call.
    void TakeMotion(float& dx, float& dy, float& wheel);
    bool active() const { return first_.has_value() || second_.has_value(); }

private:
    struct Finger {
        int id;
        Vector2 at;
    };
    std::optional<Finger> first_, second_;
    bool holding_ = false;  // the left button is down for the first finger
    bool spent_ = false;    // a pinch happened: no button again until every finger lifts
    float motionX_ = 0, motionY_ = 0, wheel_ = 0;
};

}  // namespace rc

#pragma once

#include <optional>

#include "platform/core/Vector2.h"

namespace rc {

class InputState;

// Fingers that are not on an on-screen control stand in for the mouse, so the scenes made for a mouse play
// by touch:
// - a tap is a left click where the finger lifted;
// - a drag (the finger moved past kSlopPixels) holds the left button from where it went down, and its motion
//   is the mouse's: the orbit camera turns, the walker looks around;
// - a long press (the finger still for kLongPressSeconds) holds the right button there until it lifts, and
//   its motion drags what the right button drags (the designer places nodes and moves road points so);
// - a second finger turns it into a two-finger gesture: the button goes up, the middle button is held, the
//   fingers' midpoint moves the mouse (the designer's camera pans) and the change of their spread turns the
//   wheel (zoom). No button goes down again until every finger has lifted.
// Times are the caller's clock in seconds, so a run repeats exactly.
class TouchGestures {
public:
    static constexpr float kSlopPixels = 12;
    static constexpr double kLongPressSeconds = 0.5;
    // Pixels of change in the two fingers' distance per wheel notch.
    static constexpr float kPixelsPerNotch = 60;

    // Positions are in screen pixels with the origin top-left, as pointer events give them; the input's
    // pointer is set y up from the bottom (screenHeight is the screen's height in pixels).
    void Down(InputState& input, int finger, Vector2 position, float screenHeight, double now);
    void Move(InputState& input, int finger, Vector2 position, float screenHeight, double now);
    // A lift; `cancelled` (the browser took the touch back) clicks nothing.
    void Up(InputState& input, int finger, Vector2 position, float screenHeight, bool cancelled = false);
    // Once a frame: a finger held still long enough becomes a long press.
    void Update(InputState& input, float screenHeight, double now);
    // Every finger gone (the page lost focus): any button held is let go.
    void Reset(InputState& input);

    // Motion in pixels (y down) and wheel notches since the last call.
    void TakeMotion(float& dx, float& dy, float& wheel);
    bool active() const { return first_.has_value() || second_.has_value(); }

private:
    enum class Mode { Undecided, Drag, LongPress, TwoFingers, Spent };
    struct Finger {
        int id;
        Vector2 at;
    };
    void Hold(InputState& input, int button, Vector2 at, float screenHeight);
    void LetGo(InputState& input);

    std::optional<Finger> first_, second_;
    Mode mode_ = Mode::Undecided;
    Vector2 start_;
    double downAt_ = 0;
    int held_ = -1;  // the mouse button held for the fingers, or -1
    float motionX_ = 0, motionY_ = 0, wheel_ = 0;
};

}  // namespace rc

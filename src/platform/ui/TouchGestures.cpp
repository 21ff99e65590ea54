/*
 * Turns finger events into mouse pointer, button and motion input by way of a small state machine.
 * Down, Move and Up carry the events, and Update, called each frame and from Move, supplies the
 * passing of time. A lone finger starts Undecided and becomes a drag or a long press, or ends as a
 * tap; a second finger switches to TwoFingers. Buttons that stay down go through Hold and LetGo,
 * which keep held_ in step with the input. Motion and wheel add up until TakeMotion collects them.
 */
#include "platform/ui/TouchGestures.h"

#include <utility>

#include "platform/services/InputState.h"

namespace rc {

namespace {

// On a 600-high screen, y 100 from the top becomes 500 from the bottom.
Vector2 YUp(Vector2 p, float screenHeight) {
    return {p.x, screenHeight - p.y};
}

Vector2 Midpoint(Vector2 a, Vector2 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

void TouchGestures::Hold(InputState& input, int button, Vector2 at, float screenHeight) {
    // One button at most is held for the fingers, so the previous one goes up before the next goes
    // down.
    LetGo(input);
    input.SetPointer(YUp(at, screenHeight));
    input.PressButton(button);
    held_ = button;
}

// With held_ at -1 this does nothing, so callers need not check first.
void TouchGestures::LetGo(InputState& input) {
    if (held_ >= 0) input.ReleaseButton(held_);
    held_ = -1;
}

void TouchGestures::Down(InputState& input, int finger, Vector2 position, float screenHeight, double now) {
    if (!first_) {
        first_ = Finger{finger, position};
        start_ = position;
        downAt_ = now;
        if (mode_ != Mode::Spent) mode_ = Mode::Undecided;
        input.SetPointer(YUp(position, screenHeight));
        return;
    }
    if (second_) return;  // a third finger changes nothing
    second_ = Finger{finger, position};
    mode_ = Mode::TwoFingers;
    Hold(input, 2, Midpoint(first_->at, position), screenHeight);
}

void TouchGestures::Move(InputState& input, int finger, Vector2 position, float screenHeight, double now) {
    if (first_ && second_ && (finger == first_->id || finger == second_->id)) {
        // The midpoint moves half as far as the finger: 10 pixels of one finger give 5 pixels of
        // motion.
        const Vector2 before = Midpoint(first_->at, second_->at);
        const float spread = Vector2::Distance(first_->at, second_->at);
        (finger == first_->id ? first_ : second_)->at = position;
        const Vector2 after = Midpoint(first_->at, second_->at);
        motionX_ += after.x - before.x;
        motionY_ += after.y - before.y;
        // Fingers going from 100 to 160 pixels apart add (160 - 100) / 60 = 1 notch; closing in
        // gives a negative amount.
        wheel_ += (Vector2::Distance(first_->at, second_->at) - spread) / kPixelsPerNotch;
        if (held_ >= 0) input.SetPointer(YUp(after, screenHeight));
        return;
    }
    if (!first_ || finger != first_->id) return;
    // The clock is checked before the distance, so a finger that rested long enough and then moves
    // is a long press even if no frame came between.
    Update(input, screenHeight, now);
    if (mode_ == Mode::Undecided && Vector2::Distance(position, start_) > kSlopPixels) {
        // A drag: the button goes down where the finger did, then follows it.
        mode_ = Mode::Drag;
        Hold(input, 0, start_, screenHeight);
    }
    // first_->at stays at the landing point until the gesture is decided, so no motion is lost:
    // from x 100, a move to 108 adds nothing, and a move to 115 starts the drag and adds all 15.
    if (mode_ == Mode::Undecided) return;
    motionX_ += position.x - first_->at.x;
    motionY_ += position.y - first_->at.y;
    first_->at = position;
    if (held_ >= 0) input.SetPointer(YUp(position, screenHeight));
}

void TouchGestures::Update(InputState& input, float screenHeight, double now) {
    if (mode_ == Mode::Undecided && first_ && !second_ && now - downAt_ >= kLongPressSeconds) {
        mode_ = Mode::LongPress;
        Hold(input, 1, first_->at, screenHeight);
    }
}

void TouchGestures::Up(InputState& input, int finger, Vector2 position, float screenHeight, bool cancelled) {
    if (second_ && finger == second_->id) {
        second_.reset();
    } else if (first_ && finger == first_->id) {
        if (mode_ == Mode::Undecided && !second_ && !cancelled) {
            // A tap: a click where the finger lifted (the press and the release land in successive frames).
            input.SetPointer(YUp(position, screenHeight));
            input.PressButton(0);
            input.ReleaseButton(0);
        } else if (held_ >= 0 && !second_) {
            input.SetPointer(YUp(position, screenHeight));
        }
        // When the first finger lifts, the second takes its place, so a lone remaining finger is
        // always in first_.
        first_ = std::exchange(second_, std::nullopt);
    } else {
        return;
    }
    // Drags and long presses start only from Undecided, so Spent keeps the finger left over from
    // starting either.
    if (mode_ == Mode::TwoFingers) mode_ = Mode::Spent;
    if (mode_ != Mode::Undecided) LetGo(input);
    if (!first_ && !second_) mode_ = Mode::Undecided;
}

void TouchGestures::Reset(InputState& input) {
    LetGo(input);
    mode_ = Mode::Undecided;
    first_.reset();
    second_.reset();
}

void TouchGestures::TakeMotion(float& dx, float& dy, float& wheel) {
    // Reading also zeroes the sums, so the same motion is not handed out twice.
    dx = std::exchange(motionX_, 0.0f);
    dy = std::exchange(motionY_, 0.0f);
    wheel = std::exchange(wheel_, 0.0f);
}

}  // namespace rc

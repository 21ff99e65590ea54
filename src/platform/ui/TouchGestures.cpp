#include "platform/ui/TouchGestures.h"

#include <utility>

#include "platform/services/InputState.h"

namespace rc {

namespace {

Vector2 YUp(Vector2 p, float screenHeight) {
    return {p.x, screenHeight - p.y};
}

}  // namespace

void TouchGestures::Down(InputState& input, int finger, Vector2 position, float screenHeight) {
    if (!first_) {
        first_ = Finger{finger, position};
        if (!spent_) {
            input.SetPointer(YUp(position, screenHeight));
            input.PressButton(0);
            holding_ = true;
        }
        return;
    }
    if (second_) return;  // a third finger changes nothing
    second_ = Finger{finger, position};
    spent_ = true;
    if (holding_) {
        input.ReleaseButton(0);
        holding_ = false;
    }
}

void TouchGestures::Move(InputState& input, int finger, Vector2 position, float screenHeight) {
    if (first_ && second_ && (finger == first_->id || finger == second_->id)) {
        const float before = Vector2::Distance(first_->at, second_->at);
        (finger == first_->id ? first_ : second_)->at = position;
        wheel_ += (Vector2::Distance(first_->at, second_->at) - before) / kPixelsPerNotch;
        return;
    }
    if (!first_ || finger != first_->id) return;
    motionX_ += position.x - first_->at.x;
    motionY_ += position.y - first_->at.y;
    first_->at = position;
    if (holding_) input.SetPointer(YUp(position, screenHeight));
}

void TouchGestures::Up(InputState& input, int finger, Vector2 position, float screenHeight) {
    if (second_ && finger == second_->id) {
        second_.reset();
    } else if (first_ && finger == first_->id) {
        if (holding_) {
            input.SetPointer(YUp(position, screenHeight));
            input.ReleaseButton(0);
            holding_ = false;
        }
        first_ = std::exchange(second_, std::nullopt);
    }
    if (!first_ && !second_) spent_ = false;
}

void TouchGestures::Reset(InputState& input) {
    if (holding_) input.ReleaseButton(0);
    holding_ = false;
    spent_ = false;
    first_.reset();
    second_.reset();
}

void TouchGestures::TakeMotion(float& dx, float& dy, float& wheel) {
    dx = std::exchange(motionX_, 0.0f);
    dy = std::exchange(motionY_, 0.0f);
    wheel = std::exchange(wheel_, 0.0f);
}

}  // namespace rc

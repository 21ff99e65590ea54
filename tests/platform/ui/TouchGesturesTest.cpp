#include <gtest/gtest.h>

#include "platform/services/InputState.h"
#include "platform/ui/TouchGestures.h"

namespace rc {
namespace {

constexpr float kHeight = 800;

struct Frame {
    bool held;
    Vector2 pointer;  // y up
    float dx, dy, wheel;
};

Frame Read(InputState& input, TouchGestures& g) {
    input.BeginFrame();
    Frame f{input.GetMouseButton(0), input.MousePosition(), 0, 0, 0};
    g.TakeMotion(f.dx, f.dy, f.wheel);
    return f;
}

TEST(TouchGestures, OneFingerHoldsTheLeftButtonAndDragsTheMouse) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {100, 700}, kHeight);
    Frame f = Read(input, g);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.pointer.x, 100);
    EXPECT_EQ(f.pointer.y, 100);  // y up from the bottom
    g.Move(input, 1, {130, 690}, kHeight);
    g.Move(input, 1, {150, 680}, kHeight);
    f = Read(input, g);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.dx, 50);
    EXPECT_EQ(f.dy, -20);
    EXPECT_EQ(f.pointer.y, 120);
    g.Up(input, 1, {150, 680}, kHeight);
    f = Read(input, g);
    EXPECT_FALSE(f.held);
    EXPECT_FALSE(g.active());
}

TEST(TouchGestures, ASecondFingerPinchesWithoutTurningTheCamera) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {100, 400}, kHeight);
    Read(input, g);
    g.Down(input, 2, {200, 400}, kHeight);
    EXPECT_FALSE(Read(input, g).held);  // the button lets go for the pinch
    // Spread 100 -> 220: two notches out; the first finger's motion is no drag now.
    g.Move(input, 2, {320, 400}, kHeight);
    Frame f = Read(input, g);
    EXPECT_FLOAT_EQ(f.wheel, 120 / TouchGestures::kPixelsPerNotch);
    EXPECT_EQ(f.dx, 0);
    g.Move(input, 1, {160, 400}, kHeight);  // 220 -> 160: pinching in
    EXPECT_FLOAT_EQ(Read(input, g).wheel, -60 / TouchGestures::kPixelsPerNotch);
    // One finger left after the pinch: no button until every finger has lifted.
    g.Up(input, 1, {160, 400}, kHeight);
    g.Move(input, 2, {330, 400}, kHeight);
    f = Read(input, g);
    EXPECT_FALSE(f.held);
    EXPECT_EQ(f.dx, 10);  // the finger that stayed drags on, without the button
    g.Up(input, 2, {330, 400}, kHeight);
    g.Down(input, 3, {50, 50}, kHeight);
    EXPECT_TRUE(Read(input, g).held);
}

TEST(TouchGestures, ResetLetsTheButtonGoAndForgetsTheFingers) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {10, 10}, kHeight);
    Read(input, g);
    g.Reset(input);
    EXPECT_FALSE(Read(input, g).held);
    EXPECT_FALSE(g.active());
    g.Move(input, 1, {50, 50}, kHeight);  // a finger that is forgotten moves nothing
    EXPECT_EQ(Read(input, g).dx, 0);
}

}  // namespace
}  // namespace rc

/*
 * Feeds finger events to TouchGestures and checks the mouse input that comes out: a tap clicks
 * left, a drag holds left, a long press holds right, and two fingers hold middle while they pan
 * and turn the wheel. Times are passed in as plain numbers, so no test waits on a clock. Each test
 * sends events and then calls Read, which starts an input frame and samples it, so the number of
 * Read calls decides which frame a check sees.
 */
#include <gtest/gtest.h>

#include "platform/services/InputState.h"
#include "platform/ui/TouchGestures.h"

namespace rc {
namespace {

constexpr float kHeight = 800;

// The first three are buttons held during the frame; leftDown and leftUp mark only the frame in
// which the left button changes.
struct Frame {
    bool left, right, middle;
    bool leftDown, leftUp;
    Vector2 pointer;  // y up
    // Motion keeps the touch direction, y down: a finger going from 700 to 690 gives dy = -10
    // while pointer.y rises to 110.
    float dx, dy, wheel;
};

// Advances one frame per call, so an extra call would step past a leftDown or leftUp that a test
// wants to see.
Frame Read(InputState& input, TouchGestures& g) {
    input.BeginFrame();
    Frame f{input.GetMouseButton(0),
            input.GetMouseButton(1),
            input.GetMouseButton(2),
            input.GetMouseButtonDown(0),
            input.GetMouseButtonUp(0),
            input.MousePosition(),
            0,
            0,
            0};
    // Motion adds up between calls and then starts afresh: the drag test reads 30 and then 20, not
    // 50.
    g.TakeMotion(f.dx, f.dy, f.wheel);
    return f;
}

TEST(TouchGestures, ATapIsALeftClickWhereTheFingerLifted) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {100, 700}, kHeight, 0);
    EXPECT_FALSE(Read(input, g).left) << "nothing is pressed until the finger's intent is known";
    g.Move(input, 1, {105, 703}, kHeight, 0.1);  // within the slop: still a tap
    g.Up(input, 1, {105, 703}, kHeight);
    Frame f = Read(input, g);
    EXPECT_TRUE(f.leftDown);
    EXPECT_EQ(f.pointer.x, 105);
    EXPECT_EQ(f.pointer.y, 97);  // y up from the bottom
    // The click spans two frames, down in the first and up in the second, though the finger has
    // already lifted.
    f = Read(input, g);
    EXPECT_TRUE(f.leftUp);
    EXPECT_FALSE(g.active());
}

TEST(TouchGestures, ADragHoldsTheLeftButtonFromWhereItStartedAndMovesTheMouse) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {100, 700}, kHeight, 0);
    // 30 px across is past the slop, so the touch becomes a drag. The motion counts from the first
    // contact, 130 - 100 = 30, so the distance spent on deciding is not lost.
    g.Move(input, 1, {130, 690}, kHeight, 0.1);
    Frame f = Read(input, g);
    EXPECT_TRUE(f.left);
    EXPECT_EQ(f.dx, 30);
    EXPECT_EQ(f.dy, -10);
    EXPECT_EQ(f.pointer.y, 110);
    g.Move(input, 1, {150, 680}, kHeight, 0.2);
    f = Read(input, g);
    EXPECT_EQ(f.dx, 20);
    g.Up(input, 1, {150, 680}, kHeight);
    f = Read(input, g);
    EXPECT_TRUE(f.leftUp);
    EXPECT_FALSE(f.left);
}

TEST(TouchGestures, ALongPressHoldsTheRightButtonUntilTheFingerLifts) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {200, 400}, kHeight, 1.0);
    // A resting finger sends no events, so the long press is found by Update, which takes the
    // current time rather than a time step.
    g.Update(input, kHeight, 1.0 + TouchGestures::kLongPressSeconds - 0.01);
    EXPECT_FALSE(Read(input, g).right);
    g.Update(input, kHeight, 1.0 + TouchGestures::kLongPressSeconds);
    Frame f = Read(input, g);
    EXPECT_TRUE(f.right);
    EXPECT_FALSE(f.left);
    g.Move(input, 1, {260, 400}, kHeight, 2.0);  // drags what the right button holds
    f = Read(input, g);
    EXPECT_TRUE(f.right);
    EXPECT_EQ(f.pointer.x, 260);
    g.Up(input, 1, {260, 400}, kHeight);
    f = Read(input, g);
    EXPECT_FALSE(f.right);
    EXPECT_FALSE(f.leftDown) << "a long press is no tap";
}

TEST(TouchGestures, TwoFingersHoldTheMiddleButtonPanByTheirMidpointAndPinchTheWheel) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {100, 400}, kHeight, 0);
    g.Move(input, 1, {140, 400}, kHeight, 0.1);  // dragging first
    EXPECT_TRUE(Read(input, g).left);
    // The spread starts from where finger 1 is now, not where it landed: 240 - 140 = 100.
    g.Down(input, 2, {240, 400}, kHeight, 0.2);
    Frame f = Read(input, g);
    EXPECT_FALSE(f.left) << "the drag's button lets go for the two-finger gesture";
    EXPECT_TRUE(f.middle);
    // Spread 100 -> 220 by moving the second finger 120 px right: the midpoint moves 60 px.
    g.Move(input, 2, {360, 400}, kHeight, 0.3);
    f = Read(input, g);
    EXPECT_FLOAT_EQ(f.wheel, 120 / TouchGestures::kPixelsPerNotch);
    EXPECT_FLOAT_EQ(f.dx, 60);
    // Both fingers down 50 px: a pan without a pinch.
    g.Move(input, 1, {140, 450}, kHeight, 0.4);
    // The fingers move one at a time, so the spread grows from 220 to about 225.6 and shrinks
    // back. The two wheel changes cancel out, hence the tolerance below, while the midpoint moves
    // 25 px twice.
    g.Move(input, 2, {360, 450}, kHeight, 0.4);
    f = Read(input, g);
    EXPECT_FLOAT_EQ(f.dy, 50);
    EXPECT_NEAR(f.wheel, 0, 0.02);
    // One finger lifts: the gesture ends, and no button goes down again until both are up.
    g.Up(input, 1, {140, 450}, kHeight);
    g.Move(input, 2, {380, 450}, kHeight, 0.5);
    // The remaining finger has moved 20 px and stayed down for seconds, yet it must start neither
    // a drag nor a long press.
    g.Update(input, kHeight, 5.0);
    f = Read(input, g);
    EXPECT_FALSE(f.middle);
    EXPECT_FALSE(f.left || f.right);
    g.Up(input, 2, {380, 450}, kHeight);
    Read(input, g);
    EXPECT_FALSE(g.active());
    g.Down(input, 3, {50, 50}, kHeight, 6.0);
    g.Move(input, 3, {90, 50}, kHeight, 6.1);
    EXPECT_TRUE(Read(input, g).left) << "a new drag after every finger lifted";
}

TEST(TouchGestures, ACancelledOrResetTouchClicksNothingAndLetsGo) {
    InputState input;
    TouchGestures g;
    g.Down(input, 1, {10, 10}, kHeight, 0);
    // Without the cancelled flag, this same touch would be a tap and would click.
    g.Up(input, 1, {10, 10}, kHeight, /*cancelled=*/true);
    EXPECT_FALSE(Read(input, g).leftDown);
    g.Down(input, 1, {10, 10}, kHeight, 1);
    g.Move(input, 1, {60, 10}, kHeight, 1.1);
    EXPECT_TRUE(Read(input, g).left);
    // Reset takes the input because the drag still holds the left button, which has to be let go
    // there as well.
    g.Reset(input);
    EXPECT_FALSE(Read(input, g).left);
    EXPECT_FALSE(g.active());
    g.Move(input, 1, {90, 90}, kHeight, 1.2);  // a forgotten finger moves nothing
    EXPECT_EQ(Read(input, g).dx, 0);
}

}  // namespace
}  // namespace rc

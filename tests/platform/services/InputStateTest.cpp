/*
 * Feeds key, mouse button, axis and pointer changes into an InputState and checks what its reads
 * report. Feed calls only queue a change; BeginFrame applies the queue in order, so tests feed
 * first, begin a frame, then read. Down and up edges live for one frame, while held state, axes
 * and the pointer last until something changes them. A second change of the same key ends the
 * frame's batch, and the rest of the queue waits for the next BeginFrame. Rejected input shows up
 * as warnings in the captured log.
 */
#include "platform/services/InputState.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace rc {
namespace {

// Gives each test a fresh InputState and a log capture that is live for the whole test, so a test
// can count the warnings its own calls caused.
class InputStateTest : public ::testing::Test {
protected:
    // One compact line per applied event, so whole frames compare in one assertion.
    std::vector<std::string> Events() const {
        // Built from FrameEvents, so it shows only what the latest BeginFrame applied: "down A"
        // for a key, "mdown 0" for a button. Axis and pointer changes never appear as lines here.
        std::vector<std::string> lines;
        for (const InputEvent& e : input.FrameEvents()) {
            switch (e.kind) {
                case InputEventKind::KeyDown:
                    lines.push_back("down " + e.key);
                    break;
                case InputEventKind::KeyUp:
                    lines.push_back("up " + e.key);
                    break;
                case InputEventKind::MouseDown:
                    lines.push_back("mdown " + std::to_string(e.button));
                    break;
                case InputEventKind::MouseUp:
                    lines.push_back("mup " + std::to_string(e.button));
                    break;
            }
        }
        return lines;
    }

    InputState input;
    LogCapture log;
};

using Lines = std::vector<std::string>;

TEST(InputStateNames, KnownKeysAreExactNames) {
    for (const char* name :
         {"A",       "Z",         "Alpha0",  "Alpha9",    "Space",      "Return",      "Escape",
          "Tab",     "Backspace", "Delete",  "LeftShift", "RightShift", "LeftControl", "RightControl",
          "LeftAlt", "RightAlt",  "UpArrow", "DownArrow", "LeftArrow",  "RightArrow",  "F1",
          "F12"})
        EXPECT_TRUE(InputState::IsKnownKey(name)) << name;
    // Near misses just outside each range: F0 and F13 around F1 to F12, Alpha10 after Alpha9.
    // Mouse buttons and axes are not keys, so "Mouse0" and "Horizontal" fail too.
    for (const char* name :
         {"", "a", "space", "F0", "F13", "Alpha10", "Mouse0", "Mouse2", "Left Shift", "AA", "Horizontal"})
        EXPECT_FALSE(InputState::IsKnownKey(name)) << name;
}

TEST(InputStateNames, KnownAxes) {
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        EXPECT_TRUE(InputState::IsKnownAxis(name)) << name;
    // The match is exact, including case and the space in "Mouse X".
    for (const char* name : {"", "horizontal", "MouseX", "Mouse Z", "A"})
        EXPECT_FALSE(InputState::IsKnownAxis(name)) << name;
}

TEST_F(InputStateTest, PressIsSeenOnlyFromTheNextFrame) {
    // The feed call returns true once the change is accepted, yet the reads below stay false
    // because nothing is applied before BeginFrame.
    ASSERT_TRUE(input.PressKey("A"));
    EXPECT_FALSE(input.GetKey("A"));
    EXPECT_FALSE(input.AnyKey());

    input.BeginFrame();
    EXPECT_TRUE(input.GetKey("A"));
    EXPECT_TRUE(input.GetKeyDown("A"));
    EXPECT_FALSE(input.GetKeyUp("A"));
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_FALSE(input.GetKey("B"));

    input.BeginFrame();  // held, no new edge
    EXPECT_TRUE(input.GetKey("A"));
    EXPECT_FALSE(input.GetKeyDown("A"));
    EXPECT_TRUE(input.AnyKey());
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_TRUE(Events().empty());

    // A release makes an up edge for one frame, and in that same frame the key no longer counts as
    // held, so GetKey and AnyKey are already false.
    input.ReleaseKey("A");
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey("A"));
    EXPECT_TRUE(input.GetKeyUp("A"));
    EXPECT_FALSE(input.AnyKey());
    EXPECT_EQ(Events(), Lines({"up A"}));

    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp("A"));
}

// A differently cased name is simply an unknown key to the reads: they answer false and do not
// fold it to "A".
TEST_F(InputStateTest, KeyNamesAreCaseSensitiveOnRead) {
    input.PressKey("A");
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey("a"));
    EXPECT_FALSE(input.GetKeyDown("a"));
}

// A tap shorter than a frame is held for one whole frame, and what was queued after it keeps its place.
TEST_F(InputStateTest, SecondChangeInOneFrameWaitsWithEverythingAfterIt) {
    input.PressKey("A");
    input.PressKey("B");
    input.ReleaseKey("A");
    input.PressButton(0);
    input.SetAxis("Horizontal", 0.5f);

    // A and B go down, then the release of A would be A's second change in this frame, so applying
    // stops there. The button and the axis behind it wait as well, although neither conflicts with
    // anything.
    input.BeginFrame();
    EXPECT_EQ(Events(), Lines({"down A", "down B"}));
    EXPECT_TRUE(input.GetKey("A"));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    input.BeginFrame();
    EXPECT_EQ(Events(), Lines({"up A", "mdown 0"}));
    EXPECT_TRUE(input.GetKeyUp("A"));
    // B went down in the first frame, so by now it is held without an edge, while A shows its up
    // edge.
    EXPECT_FALSE(input.GetKeyDown("B"));
    EXPECT_TRUE(input.GetKey("B"));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);

    input.BeginFrame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(InputStateTest, RapidTapsTakeOneFrameEach) {
    // Three taps queue six changes of one key. One change of a key fits in a frame, so they spread
    // over frames 0 to 5.
    for (int i = 0; i < 3; ++i) {
        input.PressKey("Space");
        input.ReleaseKey("Space");
    }
    Lines seen;
    // Two frames more than the six needed, to show that nothing is left over or repeated.
    for (int frame = 0; frame < 8; ++frame) {
        input.BeginFrame();
        for (const std::string& line : Events()) seen.push_back(std::to_string(frame) + " " + line);
    }
    EXPECT_EQ(seen, Lines({"0 down Space", "1 up Space", "2 down Space", "3 up Space", "4 down Space",
                           "5 up Space"}));
}

TEST_F(InputStateTest, RepeatedPressOfAHeldKeyChangesNothing) {
    input.PressKey("Return");
    input.BeginFrame();
    // Return is already down, so this press is dropped without an event. It does not hold back Tab
    // either, which still goes down in the same frame.
    input.PressKey("Return");
    input.PressKey("Tab");
    input.BeginFrame();
    EXPECT_EQ(Events(), Lines({"down Tab"}));
    EXPECT_FALSE(input.GetKeyDown("Return"));
    EXPECT_TRUE(input.GetKey("Return"));
}

// Each event keeps the pointer as it stood at that place in the queue, so a click lands where it
// was made even if the pointer moved later in the same frame. MousePosition gives the last
// position applied.
TEST_F(InputStateTest, EventsCarryThePointerOfTheirMoment) {
    input.SetPointer(Vector2{10, 20});
    input.PressButton(1);
    input.SetPointer(Vector2{30, 40});
    input.PressKey("LeftShift");
    EXPECT_EQ(input.MousePosition(), Vector2(0, 0));  // queued like everything else

    input.BeginFrame();
    const auto& events = input.FrameEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEventKind::MouseDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_TRUE(events[0].key.empty());
    EXPECT_EQ(events[0].pointer, Vector2(10, 20));
    EXPECT_EQ(events[1].kind, InputEventKind::KeyDown);
    EXPECT_EQ(events[1].key, "LeftShift");
    EXPECT_EQ(events[1].pointer, Vector2(30, 40));
    EXPECT_EQ(input.MousePosition(), Vector2(30, 40));
}

// Buttons 0 to 2 each have their own state and edges, and AnyKey and AnyKeyDown count them along
// with the keys.
TEST_F(InputStateTest, MouseButtonsAreIndependentAndCountAsAnyKey) {
    input.PressButton(0);
    input.PressButton(2);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_TRUE(input.GetMouseButtonDown(2));
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_EQ(Events(), Lines({"mdown 0", "mdown 2"}));

    input.ReleaseButton(2);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(2));
    // Button 0 is still held and did not change in this frame, so it has no up edge.
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetMouseButton(0));
}

// Each feed call checks its name, number or value before queueing and returns false on a bad one.
// Buttons outside 0 to 2 and values that are NaN or infinite are refused.
TEST_F(InputStateTest, BadFeedIsRejectedWithAWarningAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(input.PressKey("a"));
    EXPECT_FALSE(input.ReleaseKey("Mouse0"));
    EXPECT_FALSE(input.PressButton(-1));
    EXPECT_FALSE(input.PressButton(3));
    EXPECT_FALSE(input.ReleaseButton(100));
    EXPECT_FALSE(input.SetAxis("Jump", 1));
    EXPECT_FALSE(input.SetAxis("Horizontal", nan));
    EXPECT_FALSE(input.SetPointer(Vector2{nan, 0}));
    EXPECT_FALSE(input.SetPointer(Vector2{0, std::numeric_limits<float>::infinity()}));
    // One warning for each of the nine refused calls.
    EXPECT_EQ(log.Count(LogLevel::Warning), 9);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Input: unknown key 'a'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Input: unknown mouse button 3"));

    // Refused input must not be queued either, which shows only after a frame has been applied.
    input.BeginFrame();
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(input.AnyKey());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.MousePosition(), Vector2(0, 0));
}

// Unlike the feed, reads of unknown names or buttons answer false or 0 without logging, so asking
// each frame cannot flood the log.
TEST_F(InputStateTest, UnknownReadsAreQuiet) {
    EXPECT_FALSE(input.GetKey("Nope"));
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButtonDown(3));
    EXPECT_EQ(input.GetAxis("Nope"), 0.0f);
    EXPECT_TRUE(log.Lines().empty());
}

// Horizontal and Vertical are limited to -1 to 1, so 2.5 reads as 1 and -3 as -1. The mouse axes
// are amounts of movement and pass through, so -12.5 stays -12.5.
TEST_F(InputStateTest, AxesClampOnlyTheDirectionalOnesAndHold) {
    struct Case {
        const char* axis;
        float fed;
        float read;
    };
    const Case cases[] = {
        {"Horizontal", 2.5f, 1.0f}, {"Horizontal", -0.25f, -0.25f}, {"Vertical", -3.0f, -1.0f},
        {"Mouse X", 5.0f, 5.0f},    {"Mouse Y", -12.5f, -12.5f},    {"Mouse ScrollWheel", 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        input.SetAxis(c.axis, c.fed);
        input.BeginFrame();
        EXPECT_EQ(input.GetAxis(c.axis), c.read) << c.axis << " fed " << c.fed;
        // A frame without a new feed must not bring the axis back to 0.
        input.BeginFrame();
        EXPECT_EQ(input.GetAxis(c.axis), c.read) << c.axis << " must hold until changed";
    }
}

TEST_F(InputStateTest, ResetReleasesEverythingSilentlyAndDropsTheQueue) {
    input.PressKey("W");
    input.PressButton(0);
    input.SetAxis("Vertical", 1);
    input.SetPointer(Vector2{5, 6});
    input.BeginFrame();
    // Still queued when Reset is called, since no BeginFrame follows it.
    input.PressKey("S");

    input.Reset();
    EXPECT_FALSE(input.GetKey("W"));
    EXPECT_FALSE(input.GetKeyDown("W"));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.AnyKey());
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    // Reset clears the current frame's events too, and makes no up events for W or button 0. The
    // pointer alone keeps its place.
    EXPECT_TRUE(input.FrameEvents().empty());
    EXPECT_EQ(input.MousePosition(), Vector2(5, 6));

    input.BeginFrame();
    EXPECT_TRUE(Events().empty());  // the queued S went with the reset
    EXPECT_FALSE(input.GetKeyUp("W"));

    input.PressKey("W");  // a held key that was reset goes down again
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown("W"));
}

}  // namespace
}  // namespace rc

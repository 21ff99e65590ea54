/*
 * Drives the immediate-mode interface through whole engine frames and checks its clicks, drawing
 * state, layout and draw list. Each test hands a drawing function to a Panel component, which runs
 * it in every OnGUI pass. Pointer and button changes go to the engine's input and take effect when
 * Step runs the next frame. Results come back either through variables the drawing function
 * captured or through the list of controls recorded in the last repaint pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Gui.h"
#include "platform/scene/GuiLayout.h"
#include "platform/scene/GuiState.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Runs whatever interface the test gives it.
class Panel : public Component {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

// A click takes Press and then Release, each of which runs one frame. The drawing functions
// capture test locals by reference, so a panel must not be stepped after those locals are gone.
class GuiTest : public testing::EngineFixture {
protected:
    Panel& AddPanel(std::function<void()> draw) {
        // The setup callback borrows the parameter by reference and moves from it, which works
        // because it runs inside AddComponent, before this function returns.
        return engine->CreateObject("Panel").AddComponent<Panel>([&](Panel& p) { p.draw = std::move(draw); });
    }
    // Interface coordinates (origin top-left) to the input's (origin bottom-left).
    void PointAt(Vector2 gui) {
        engine->input.SetPointer({gui.x, static_cast<float>(engine->screen.height) - gui.y});
    }
    // The pointer is moved before the button changes, so the pass for the press sees the new
    // position. Nothing reaches OnGUI until Step.
    void Press(Vector2 at) {
        PointAt(at);
        engine->input.PressButton(0);
        Step();
    }
    void Release(Vector2 at) {
        PointAt(at);
        engine->input.ReleaseButton(0);
        Step();
    }
    // The list changes only when a repaint pass runs, so a test that alters its interface must
    // Step before reading it again.
    const std::vector<GuiState::Control>& Drawn() { return GuiState::Of(*engine).lastRepaint(); }
};

// The far edges are x = 10 + 50 = 60 and y = 120 + 30 = 150. kInside lies 10 in from both near
// edges.
constexpr Rect kButton(10, 120, 50, 30);
constexpr Vector2 kInside(20, 130);
constexpr Vector2 kOutside(200, 300);

TEST_F(GuiTest, AButtonClicksOnceInTheReleasePassOfAPressThatBeganAndEndedOnIt) {
    const struct {
        const char* name;
        Vector2 press, release;
        int clicks;
    } cases[] = {
        {"inside, inside", kInside, kInside, 1},
        {"outside, inside", kOutside, kInside, 0},
        {"inside, outside", kInside, kOutside, 0},
        // The far edges are outside.
        {"inside, on the far edge", kInside, {kButton.xMax(), kButton.yMax()}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GuiEventType> clickedIn;
        Panel& panel = AddPanel([&] {
            if (Gui::Button(kButton, "Node")) clickedIn.push_back(Gui::currentEvent().type);
        });
        Step();
        Press(c.press);
        EXPECT_TRUE(clickedIn.empty());
        Release(c.release);
        // Three further frames without input would expose a click that is reported again after its
        // release.
        Step(3);
        EXPECT_EQ(static_cast<int>(clickedIn.size()), c.clicks);
        if (!clickedIn.empty()) {
            // Layout and repaint passes run the same drawing code, so a click reported in one of
            // them would run its handler at the wrong time.
            EXPECT_EQ(clickedIn[0], GuiEventType::MouseUp);
        }
        // The panel's function refers to this iteration's clickedIn, so the panel has to go before
        // the loop moves on.
        engine->DestroyImmediate(panel.sceneObject());
    }
}

TEST_F(GuiTest, APressBelongsToTheControlItBeganOn) {
    // Two buttons over one another, and a third beside them: the first drawn takes the press, and a
    // release over another control clicks nothing.
    std::vector<std::string> clicks;
    AddPanel([&] {
        if (Gui::Button(kButton, "A")) clicks.push_back("A");
        if (Gui::Button(kButton, "B")) clicks.push_back("B");
        if (Gui::Button({100, 120, 50, 30}, "C")) clicks.push_back("C");
    });
    Press(kInside);
    // (110, 130) is inside C, which spans x from 100 to 150, but the press began on A. The press
    // ends here as well, so the next pair starts afresh.
    Release({110, 130});
    EXPECT_TRUE(clicks.empty());
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(GuiTest, TwoReleasesInOneFrameAreTwoPasses) {
    // The right button's release is its own pass; the left release after it still finds the pressed button.
    int clicks = 0;
    AddPanel([&] {
        if (Gui::Button(kButton, "Node")) ++clicks;
    });
    PointAt(kInside);
    engine->input.PressButton(1);
    engine->input.PressButton(0);
    Step();
    engine->input.ReleaseButton(1);
    engine->input.ReleaseButton(0);
    Step();
    // Zero clicks would mean the right button's release had dropped the pressed control, and two
    // would mean that both releases counted.
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, ADisabledInterfaceDrawsButDoesNotClick) {
    int clicks = 0;
    AddPanel([&] {
        Gui::SetEnabled(false);
        if (Gui::Button(kButton, "Node")) ++clicks;
        Gui::SetEnabled(true);
    });
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, 0);
    // A disabled control is still listed, marked as such; the size is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_FALSE(Drawn()[0].enabled);
}

TEST_F(GuiTest, AToggleFlipsOnEachClick) {
    bool hideNodes = false;
    // The caller holds the value: Toggle is given the current state and returns the next one,
    // which the following pass hands back in.
    AddPanel([&] { hideNodes = Gui::Toggle({60, 120, 80, 30}, hideNodes, "Hide Nodes"); });
    Step();
    EXPECT_FALSE(Drawn().at(0).value);
    Press({70, 130});
    EXPECT_FALSE(hideNodes);
    Release({70, 130});
    EXPECT_TRUE(hideNodes);
    // Another frame is run so that the list comes from a repaint that was given the flipped value.
    Step();
    EXPECT_TRUE(Drawn().at(0).value);
    Press({70, 130});
    Release({70, 130});
    EXPECT_FALSE(hideNodes);
}

TEST_F(GuiTest, TheTintCarriesToLaterControlsUntilChanged) {
    const Color yellow(1, 0.92156863f, 0.015686275f, 1);
    GuiStyle white;
    // With white text in the style, the yellow expected below can only come from the tint.
    white.normal.textColor = Color::White();
    white.fontSize = 22;
    AddPanel([&] {
        Gui::Button(kButton, "Node");
        Gui::SetColor(yellow);
        Gui::Label({150, 210, 50, 50}, "37.5%", white);
        Gui::SetColor(Color::White());
        Gui::Label({10, 5, 100, 30}, "Camera Height");
        Gui::SetColor(Color::Red());
        Gui::Button({10, 210, 100, 30}, "Clear Graph");
    });
    Step();
    const auto& d = Drawn();
    ASSERT_EQ(d.size(), 4u);
    // The layout pass before the repaint pass left the colour red.
    EXPECT_EQ(d[0].color, Color::Red());
    EXPECT_EQ(d[1].color, yellow);
    EXPECT_EQ(d[1].fontSize, 22);
    EXPECT_EQ(d[2].color, Color::White());
    EXPECT_EQ(d[3].tint, Color::Red());
    EXPECT_EQ(d[3].color, Color::Red());
}

TEST_F(GuiTest, LayoutLabelsStackDownwardFromTheTopLeftInEveryPass) {
    GuiStyle big;
    big.fontSize = 35;
    AddPanel([&] {
        GuiLayout::Label("   Use W,A,S,D to Pan Camera.");
        GuiLayout::Label("   Use Q,E to Rotate Camera.", big);
        GuiLayout::Label("   Use R to Reset Car");
    });
    // The second frame shows that stacking restarts at the top. If the position ran on from an
    // earlier pass, the first label would not be at y = 0.
    for (int frame = 0; frame < 2; ++frame) {
        Step();
        const auto& d = Drawn();
        ASSERT_EQ(d.size(), 3u);
        const float line = GuiStyle::Label().lineHeight();
        EXPECT_EQ(d[0].rect, Rect(0, 0, 1280, line));
        EXPECT_EQ(d[1].rect, Rect(0, line, 1280, big.lineHeight()));
        EXPECT_EQ(d[2].rect.y, line + big.lineHeight());
        EXPECT_GT(big.lineHeight(), line);
        EXPECT_EQ(d[2].text, "   Use R to Reset Car");
    }
}

TEST_F(GuiTest, TheDrawListHoldsTheLastRepaintPassOnly) {
    bool showBox = true;
    AddPanel([&] {
        if (showBox) Gui::Box({0, 0, 142, 800}, "");
        Gui::Label({10, 5, 100, 30}, "Camera Height");
    });
    // A frame with mouse passes still lists each control once.
    Press(kOutside);
    ASSERT_EQ(Drawn().size(), 2u);
    // Index 1 is the label because controls are listed in the order they were drawn, after the
    // box.
    EXPECT_EQ(GuiState::Describe(Drawn()[1]), "Label (10, 5, 100, 30) \"Camera Height\" colour (1, 1, 1, 1)");
    showBox = false;
    Step();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].kind, GuiState::Kind::Label);
}

TEST_F(GuiTest, TheEventGivesThePointerFromTheTopLeft) {
    Vector2 seen;
    bool sawRepaint = false;
    AddPanel([&] {
        if (Gui::IsRepaint()) {
            sawRepaint = true;
            seen = Gui::MousePosition();
        }
    });
    // PointAt turns y = 50 into the screen height less 50, so reading 50 back proves that the
    // event flips it again.
    PointAt({30, 50});
    Step();
    EXPECT_TRUE(sawRepaint);
    EXPECT_EQ(seen.x, 30);
    EXPECT_EQ(seen.y, 50);
}

TEST_F(GuiTest, WithoutAnEngineControlsReportAnErrorAndDoNothing) {
    engine.reset();
    EXPECT_FALSE(Gui::Button(kButton, "Node"));
    // Without an engine Toggle returns the value it was given, so the caller's setting is kept.
    EXPECT_TRUE(Gui::Toggle(kButton, true, "Hide"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Gui.Button needs a running engine"));
}

}  // namespace
}  // namespace rc

/*
 * Checks the designer's on-screen controls and drawn lines by clicking at interface and ground
 * positions and reading back the state, the graph, and the controls and segments of the last
 * frame. Each test calls Build first, brings the designer into a state by clicks or ChangeState,
 * and lets frames pass before it reads, since what is drawn shows a change only in a later pass.
 * Clicks on the ground act according to the current state, so the order of state changes and
 * clicks matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "designer/DesignerFixture.h"
#include "platform/roads/Lot.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Gui.h"
#include "platform/scene/LineDrawer.h"

namespace rc::testing {
namespace {

// Notes, in every interface pass, which control id the interface would hand out next: drawn after the
// designer, it tells how many controls the designer drew in that pass.
class ControlWitness final : public Component {
public:
    // One entry for each pass, in order: the kind of event and the next free control id.
    std::vector<std::pair<GuiEventType, int>> passes;
    void OnGUI() override {
        GuiState& gui = GuiState::Of(engine());
        const GuiEvent& event = gui.EnterPass(engine());
        passes.emplace_back(event.type, gui.NextControlId(GuiState::Kind::Button));
    }
};

class DesignerInterfaceTest : public DesignerFixture {
protected:
    // Points inside the controls, as x and y from the top left corner, the form ClickGui takes.
    // They must be moved along if the strip's layout changes.
    static constexpr float kHelp[] = {40, 375};
    static constexpr float kNode[] = {35, 135};
    static constexpr float kRoad[] = {35, 165};
    static constexpr float kCell[] = {35, 195};
    static constexpr float kClearGraph[] = {60, 225};
    static constexpr float kGridCity[] = {95, 255};

    // Places four corners of a square and closes it with a right click on the first node. It needs
    // the Node state, and a graph in which the first corner is named Node0, so call it on an empty
    // graph.
    void DrawLoop(float size = 120) {
        for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {size, 0.0f}, {size, size}, {0.0f, size}})
            RightClickGround(x, z);
        Click(1, graph->FindNode("Node0")->position());
    }
};

TEST_F(DesignerInterfaceTest, TheHelpPageHidesTheControlsAndKeepsActiveGui) {
    Build();
    // One node gives the later clicks something to change: a working "Clear Graph" would bring the
    // count to 0, and a working ground click to 2.
    RightClickGround(50, 50);
    ClickGui(kHelp[0], kHelp[1]);
    ASSERT_TRUE(designer->help);
    ASSERT_TRUE(designer->activeGUI);  // the click was over the strip
    const auto& drawn = GuiState::Find(*engine)->lastRepaint();
    // The help button is at index 0 and the seven lines of the page follow at 1 to 7.
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0].text, "Help");
    EXPECT_EQ(drawn[1].text,
              "   Use Left Mouse Button for Selection/Deselection/Move Node if Node Selected.");
    EXPECT_EQ(drawn[7].text, "   Use R to Reset Car");
    EXPECT_TRUE(Drawn("Node").empty());
    EXPECT_TRUE(Drawn("Clear Graph").empty());
    // The pointer leaves the strip: activeGUI keeps its value while the help shows.
    PointAtGui(700, 400);
    EXPECT_TRUE(designer->activeGUI);
    // Neither the state buttons nor "Clear Graph" can be used.
    ClickGui(kRoad[0], kRoad[1]);
    EXPECT_EQ(designer->state, UserState::Node);
    ClickGui(kClearGraph[0], kClearGraph[1]);
    EXPECT_EQ(Nodes(), 1);
    // And with activeGUI left set, a click on the ground does not edit either.
    Click(1, Ground(100, 100));
    EXPECT_EQ(Nodes(), 1);
    // Help again: the controls come back.
    ClickGui(kHelp[0], kHelp[1]);
    EXPECT_FALSE(designer->help);
    EXPECT_EQ(Drawn("Node").size(), 1u);
}

TEST_F(DesignerInterfaceTest, GridCityIsOfferedOnlyOnAnEmptyGraph) {
    Build();
    EXPECT_EQ(Drawn("Grid City").size(), 1u);
    RightClickGround(50, 50);
    EXPECT_TRUE(Drawn("Grid City").empty());
    ClickGui(kClearGraph[0], kClearGraph[1]);
    EXPECT_EQ(Nodes(), 0);
    // The node just placed was selected or could be; after clearing, no selection may refer to it.
    EXPECT_EQ(probe().curData(), nullptr);
    EXPECT_EQ(Drawn("Grid City").size(), 1u);
}

TEST_F(DesignerInterfaceTest, GridCityButtonStartsTheRoutineAndShowsItsProgress) {
    // Set before Build, which reads them. The camera is over the middle of this smaller terrain,
    // at (50, 50) of 100 by 100.
    terrainPosition = {0, 0, 0};
    terrainSize = {100, 20, 100};
    resolution = 65;
    cameraPosition = {50, 150, 50};
    Build();
    ClickGui(kGridCity[0], kGridCity[1]);
    EXPECT_EQ(designer->RunningRoutines("CreateGridCity"), 1);
    // Some nodes exist while the routine is still running, so the grid is built over several
    // frames.
    EXPECT_GT(Nodes(), 0);
    Step();
    std::vector<GuiState::Control> progress;
    // The progress text is known only by its final percent sign, as the number in front of it
    // changes.
    for (const auto& c : GuiState::Find(*engine)->lastRepaint())
        if (!c.text.empty() && c.text.back() == '%') progress.push_back(c);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].rect, (Rect{150, 210, 50, 50}));
    EXPECT_EQ(progress[0].tint, (Color{1, 0.92156863f, 0.015686275f, 1}));
    // The progress tint must not carry over to what is drawn after the pass.
    EXPECT_EQ(Gui::color(), Color::White());
    // Enough frames for the routine to finish; the full node count holds only after that.
    Step(200);
    EXPECT_EQ(designer->RunningRoutines("CreateGridCity"), 0);
    EXPECT_EQ(Nodes(), 81);
}

TEST_F(DesignerInterfaceTest, AClickOnNodeLeavesRoadAndCellUndrawnInThatPass) {
    Build();
    // Starts away from Node, so that the click is a real change of state.
    designer->ChangeState(UserState::Road);
    // The witness reads the next control id after the designer's pass has taken its own.
    ComponentType::Of<ControlWitness>().RunsAt(1);
    auto& witness = engine->CreateObject("Witness").AddComponent<ControlWitness>();
    PointAtGui(kNode[0], kNode[1]);
    engine->input.PressButton(0);
    Step();
    engine->input.ReleaseButton(0);
    // Drops the passes of the press, so that only the frame of the release is looked at.
    witness.passes.clear();
    Step();
    EXPECT_EQ(designer->state, UserState::Node);
    // -1 stands for a pass that was not seen, which the assertions below the loop catch.
    int repaint = -1, release = -1;
    for (const auto& [type, id] : witness.passes) {
        if (type == GuiEventType::Repaint) repaint = id;
        if (type == GuiEventType::MouseUp) release = id;
    }
    // Both passes must have been seen before their ids are compared. Each control moves the next
    // id on by 8, so two controls fewer make a difference of 16.
    ASSERT_GT(repaint, 0);
    ASSERT_GT(release, 0);
    // Two controls fewer in the pass of the click: "Road" and "Cell".
    EXPECT_EQ(repaint - release, 2 * 8);
}

TEST_F(DesignerInterfaceTest, ThePointerRectangleFollowsThePointerOnlyInRoadState) {
    Build();
    PointAtGui(500, 300);
    EXPECT_EQ(designer->userRect, (Rect{0, 0, 50, 50}));
    designer->ChangeState(UserState::Road);
    PointAtGui(500, 300);
    // The rectangle is 50 by 50 and centred on the pointer: 500 - 25 = 475 and 300 - 25 = 275. In
    // the Cell state below it keeps this value although the pointer moves.
    EXPECT_EQ(designer->userRect, (Rect{475, 275, 50, 50}));
    designer->ChangeState(UserState::Cell);
    PointAtGui(700, 100);
    EXPECT_EQ(designer->userRect, (Rect{475, 275, 50, 50}));
}

TEST_F(DesignerInterfaceTest, ControlsAfterTheLogLineAreTintedRedForTheRestOfThePass) {
    Build();
    DrawLoop();
    designer->ChangeState(UserState::Cell);
    // (60, 60) is the middle of the 120 by 120 loop, so the click selects the cell inside it. The
    // cell's controls are drawn only with a cell selected.
    Click(0, Ground(60, 60));
    ASSERT_NE(designer->curCell.Get(), nullptr);
    designer->ShowLogs("Something happened");
    Step();
    const Color red{1, 0, 0, 1};
    ASSERT_EQ(Drawn("Something happened").size(), 1u);
    EXPECT_EQ(Drawn("Something happened")[0].tint, red);
    EXPECT_EQ(Drawn("Something happened")[0].rect, (Rect{10, 30, 50, 50}));
    // The tints show the drawing order: these two come after the log line and turn red, while
    // "Clear Graph" comes before it and stays white.
    EXPECT_EQ(Drawn("Regenerate")[0].tint, red);
    EXPECT_EQ(Drawn("Downtown")[0].tint, red);
    EXPECT_EQ(Drawn("Clear Graph")[0].tint, Color::White());
    // The next pass starts white again.
    EXPECT_EQ(Gui::color(), Color::White());
    // Long enough for the message to go, and the tint with it.
    Step(150);
    EXPECT_EQ(Drawn("Regenerate")[0].tint, Color::White());
}

TEST_F(DesignerInterfaceTest, TheVisualisedStripIsDrawnAndTheCellControlsNeedACell) {
    Build([](ZoZiDesigner& d) { d.visualizeGUISpace = true; });
    Step();
    size_t rects = 0;
    for (const auto& c : GuiState::Find(*engine)->lastRepaint()) rects += c.kind == GuiState::Kind::Rect;
    EXPECT_GE(rects, 2u);  // the fill and its border
    EXPECT_TRUE(Drawn("Regenerate").empty());
    EXPECT_TRUE(Drawn("Downtown").empty());
    EXPECT_EQ(Drawn("Current State: Node").size(), 1u);
    EXPECT_EQ(Drawn("Camera Height").size(), 1u);
}

TEST_F(DesignerInterfaceTest, RingsAreDrawnOnlyAroundTheEditablePointsWithTheCurve) {
    auto lines = std::make_shared<Material>("Lines");
    Build([&](ZoZiDesigner& d) { d.GlineMat = lines; });
    RightClickGround(0, 0);
    RightClickGround(120, 0);
    designer->ChangeState(UserState::Road);
    // Halfway between the two nodes, so the click lands on the road that joins them.
    Click(0, Ground(60, 0));
    ASSERT_NE(probe().curRoad(), nullptr);
    Step();
    const auto& segments = LineDrawer::Of(*engine).segments();
    const auto& markers = probe().roadPoints();
    ASSERT_EQ(markers.size(), 4u);
    // Taken from the same circle function rather than written as a number, so the test follows a
    // change of the radius.
    const size_t ring = RoadUtils::Circle({0, 0, 0}, designer->roadEditRadius, 5).size();
    // Two closed rings, then the curve, where n points give n - 1 segments: with rings of 20 and a
    // curve of 11 points that would be 40 + 10 = 50.
    ASSERT_EQ(segments.size(), 2 * ring + probe().roadLines().size() - 1);
    for (const LineSegment& s : segments) EXPECT_EQ(s.material, lines);
    for (size_t i = 0; i < 2 * ring; ++i) {
        // Integer division picks the marker: 0 for the first ring and 1 for the second, so the
        // centres are markers 1 and 2. The end markers 0 and 3 have no ring.
        const Vector3 centre = markers[1 + i / ring]->transform().position();
        EXPECT_NEAR(Vector3::Distance(segments[i].from, centre), designer->roadEditRadius, 1e-3) << i;
    }
    // The curve runs from the first marker to the last.
    EXPECT_TRUE(Near(segments[2 * ring].from, markers.front()->transform().position()));
    EXPECT_TRUE(Near(segments.back().to, markers.back()->transform().position()));
}

TEST_F(DesignerInterfaceTest, TheSelectedCellsLotsAreOutlined) {
    Build([](ZoZiDesigner& d) { d.roadWidth = 8; });
    DrawLoop();
    designer->ChangeState(UserState::Cell);
    Click(0, Ground(60, 60));
    Cell* cell = designer->curCell.Get();
    ASSERT_NE(cell, nullptr);
    cell->Regenerate();
    ASSERT_FALSE(cell->lots.empty());
    Step();
    // An outline is closed, so it has as many segments as points. With four points, segment 3 runs
    // from point 3 back to point 0, which the last two checks confirm for the first lot.
    size_t expected = 0;
    for (const auto& lot : cell->lots) expected += lot->outline.size();
    const auto& segments = LineDrawer::Of(*engine).segments();
    ASSERT_EQ(segments.size(), expected);
    const auto& first = cell->lots.front()->outline;
    EXPECT_EQ(segments[first.size() - 1].from, first.back());
    EXPECT_EQ(segments[first.size() - 1].to, first.front());
}

TEST_F(DesignerInterfaceTest, ClearGraphLeavesNoSelectedRoadOrCellBehind) {
    Build();
    DrawLoop();
    designer->ChangeState(UserState::Road);
    Click(0, Ground(60, 0));
    ASSERT_NE(probe().curRoad(), nullptr);
    ClickGui(kClearGraph[0], kClearGraph[1]);
    EXPECT_EQ(probe().curRoad(), nullptr);
    EXPECT_TRUE(probe().roadPoints().empty());
    // No marker object may stay in the scene either, beyond the emptied list.
    EXPECT_EQ(engine->Find("P1"), nullptr);
    EXPECT_EQ(Roads(), 0);

    // Back to the Node state, because DrawLoop's right clicks place nodes only there.
    ClickGui(kNode[0], kNode[1]);
    DrawLoop();
    ClickGui(kCell[0], kCell[1]);
    Click(0, Ground(60, 60));
    ASSERT_NE(designer->curCell.Get(), nullptr);
    ClickGui(kClearGraph[0], kClearGraph[1]);
    EXPECT_EQ(designer->curCell.Get(), nullptr);
    EXPECT_TRUE(Drawn("Regenerate").empty());
    // Right-button drags and clicks find nothing to act on.
    PointAt(Ground(60, 60));
    PressRelease(1);
    PressRelease(0);
    EXPECT_EQ(Cells(), 0);
}

TEST_F(DesignerInterfaceTest, TheStateButtonsChangeTheState) {
    Build();
    // The designer starts in Node, so each of the three clicks is a change and none can pass by
    // leaving the state as it was.
    ClickGui(kRoad[0], kRoad[1]);
    EXPECT_EQ(designer->state, UserState::Road);
    EXPECT_EQ(Drawn("Current State: Road").size(), 1u);
    ClickGui(kCell[0], kCell[1]);
    EXPECT_EQ(designer->state, UserState::Cell);
    ClickGui(kNode[0], kNode[1]);
    EXPECT_EQ(designer->state, UserState::Node);
}

TEST_F(DesignerInterfaceTest, TheQuitPromptPlaysOnOrQuits) {
    Build();
    Tap("Escape");
    // The two buttons lie 25 above and 25 below the middle of the screen. The halves are taken in
    // whole numbers before the conversion.
    const float w = static_cast<float>(engine->screen.width / 2),
                h = static_cast<float>(engine->screen.height / 2);
    ClickGui(w, h - 25);  // "Play?"
    EXPECT_FALSE(probe().quitMenu());
    EXPECT_TRUE(Drawn("Quit?").empty());
    // "Play?" has closed the prompt, so it must be opened again before "Quit?" can be clicked.
    Tap("Escape");
    ClickGui(w, h + 25);  // "Quit?": without a menu scene in the build, the application quits
    EXPECT_TRUE(engine->application.quitRequested());
}

}  // namespace
}  // namespace rc::testing

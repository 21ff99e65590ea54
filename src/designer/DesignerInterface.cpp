/*
 * Draws the designer's buttons, toggles and labels, and after rendering its line overlays. OnGUI
 * runs DrawInterface under a tint guard; clicks act on the ZoZiDesigner it refers to, by setting
 * its fields, calling ChangeState or starting a routine. OnPostRender reads the same fields to
 * outline the selected road or cell. Widgets are handled in order within one pass, so an early
 * return hides the ones after it.
 */
#include "designer/DesignerInterface.h"

#include "designer/ZoZiDesigner.h"
#include "platform/core/Log.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Lot.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/GuiLayout.h"
#include "platform/scene/LineDrawer.h"

namespace rc {

namespace {

constexpr const char* kHelpLines[] = {
    "   Use Left Mouse Button for Selection/Deselection/Move Node if Node Selected.",
    "   Use Right Mouse Button to Create Nodes/Modify Selected Roads.",
    "   Use Left MouseButton+Left/Right Control to Destroy a Node/Road.",
    "   Use W,A,S,D to Pan Camera.",
    "   Use Q,E to Rotate Camera.",
    "   Use F to Change Camera between Camera/Car.",
    "   Use R to Reset Car",
};

// The interface tint as the pass found it, put back however the pass ends.
class TintGuard {
public:
    TintGuard() : saved_(Gui::color()) {}
    ~TintGuard() { Gui::SetColor(saved_); }
    TintGuard(const TintGuard&) = delete;
    TintGuard& operator=(const TintGuard&) = delete;

private:
    Color saved_;
};

}  // namespace

// ---- Interface ------------------------------------------------------------------------------------------

void DesignerInterface::OnGUI() {
    // Lives until OnGUI returns, so the early returns in DrawInterface restore the tint as well.
    TintGuard tint;
    DrawInterface();
}

void DesignerInterface::DrawHelp() {
    for (const char* line : kHelpLines) GuiLayout::Label(line);
}

void DesignerInterface::DrawInterface() {
    ZoZiDesigner& d = designer_;
    const int W = d.engine().screen.width, H = d.engine().screen.height;
    if (d.quitMenu) {
        // On an 800 by 600 screen this button sits at (375, 300) and Play? right above it at (375,
        // 250). Half the button width comes off W / 2 to centre both.
        if (Gui::Button({static_cast<float>(W / 2 - 25), static_cast<float>(H / 2), 50, 50}, "Quit?")) {
            const SceneRegistry* scenes = d.engine().options().scenes;
            // A null registry and one without index 1 both end in the branch that quits.
            if (scenes && scenes->Find(1)) {
                d.engine().LoadScene(1);
            } else {
                // Without the menu in this build, leaving means quitting.
                Log::Warning("ZoZiDesigner: no scene has build index 1; quitting instead");
                d.engine().application.Quit();
            }
        } else if (Gui::Button({static_cast<float>(W / 2 - 25), static_cast<float>(H / 2 - 50), 50, 50},
                               "Play?")) {
            d.quitMenu = false;
        }
    }
    // While help is open, both paths that draw it return, so the widgets below are neither shown
    // nor clickable. The click that closes help falls through and draws them in the same pass.
    if (Gui::Button(d.helpButtonRect, "Help")) {
        if (!d.help) {
            d.help = true;
            DrawHelp();
            return;
        }
        d.help = false;
    } else if (d.help) {
        DrawHelp();
        return;
    }
    Gui::Label({10, 5, 100, 30}, "Camera Height");
    Gui::Label(d.curStateRect, "Current State: " + d.curState);
    const Vector2 pointer = Gui::MousePosition();
    // Keeps the rectangle's size and centres it on the pointer: with a width of 40 and the pointer
    // at x = 100, it starts at x = 80.
    if (d.state == UserState::Road)
        d.userRect = {pointer.x - d.userRect.width / 2, pointer.y - d.userRect.height / 2, d.userRect.width,
                      d.userRect.height};
    if (d.visualizeGUISpace) {
        RoadUtils::DrawScreenRect(d.guiSpace, {0.8f, 0.8f, 0.95f, 0.25f});
        RoadUtils::DrawScreenRectBorder(d.guiSpace, 2, {0.8f, 0.8f, 0.95f, 1});
    }
    d.activeGUI = d.guiSpace.Contains(pointer);
    // The toggle takes the present value and returns the new one, so the result has to be stored
    // back for a click to last.
    d.hideNodes = Gui::Toggle({60, 120, 80, 30}, d.hideNodes, "Hide Nodes");
    d.hideCells = Gui::Toggle({60, 180, 80, 30}, d.hideCells, "Hide Cells");
    // The else-if chain allows one state change per pass at most.
    if (Gui::Button(d.nodeButtonRect, "Node"))
        d.ChangeState(UserState::Node);
    else if (Gui::Button(d.roadButtonRect, "Road"))
        d.ChangeState(UserState::Road);
    else if (Gui::Button(d.cellButtonRect, "Cell"))
        d.ChangeState(UserState::Cell);
    if (d.showGridProgress) {
        Gui::SetColor({1, 0.92156863f, 0.015686275f, 1});
        Gui::Label({150, 210, d.x, d.y}, setting_text::FormatFloat(d.gridProgress) + "%");
        // White again for the widgets that follow; the tint found at the start comes back only
        // when the guard in OnGUI ends.
        Gui::SetColor({1, 1, 1, 1});
    }
    // The node count is tested first, so the button is not even drawn once the graph has a live
    // node.
    if (d.LiveNodeCount() == 0 && Gui::Button(d.gridButton, "Grid City")) {
        // Until the first node is placed the button can be clicked again; stopping the earlier
        // routine by name keeps two builds from running side by side.
        d.StopRoutine("CreateGridCity");
        d.StartRoutine("CreateGridCity", d.CreateGridCity());
    }
    if (Gui::Button(d.clearCellsRect, "Clear Graph")) ClearGraph();
    if (d.counting) {
        Gui::SetColor({1, 0, 0, 1});
        Gui::Label({10, 30, d.x, d.y}, d.logs);
    }
    // Read after the Clear Graph button, because that click can release the selected cell in this
    // very pass. The remaining widgets need a live cell.
    Cell* cell = d.curCell.Get();
    if (!cell) return;
    if (Gui::Button(d.regenerateCell, "Regenerate")) cell->Regenerate();
    Gui::Label(d.cellBuildType, d.buildType);
    d.downtownToggle = Gui::Toggle({10, 270, 80, 30}, d.downtownToggle, "Downtown");
    d.industrialToggle = Gui::Toggle({10, 300, 80, 30}, d.industrialToggle, "Industrial");
    d.residentialToggle = Gui::Toggle({10, 330, 80, 30}, d.residentialToggle, "Residential");
}

void DesignerInterface::ClearGraph() {
    ZoZiDesigner& d = designer_;
    // The node gets its ordinary material back while it can still be reached; once curData is
    // emptied nothing here could find it.
    if (GraphNode* current = d.curData.Get()) {
        current->ChangeMaterial(d.nodeMaterial);
        d.curData = {};
    }
    // The selected road or cell goes with the graph; its markers and highlight go first.
    if (d.curRoad || !d.roadPoints.empty()) d.DeselectRoad();
    if (d.curCell) d.ReleaseCurCell();
    // Comes last: the deselecting above still works on objects that belong to the graph.
    if (Graph* g = d.graph.Get()) g->ClearGraph();
}

// ---- Overlays -------------------------------------------------------------------------------------------

void DesignerInterface::OnPostRender() {
    if (designer_.curRoad) DrawRoadLines();
    if (designer_.curCell) DrawCellLots();
}

void DesignerInterface::DrawRoadLines() {
    ZoZiDesigner& d = designer_;
    LineDrawer& lines = LineDrawer::Of(d.engine());
    lines.Begin(d.GlineMat, 0);
    // The first and last control points get no ring: with five points, only 1, 2 and 3 do. Writing
    // i + 1 < size rather than i < size - 1 keeps an empty list from wrapping around to a huge
    // unsigned bound.
    for (size_t i = 1; i + 1 < d.roadPoints.size(); ++i) {
        const SceneObject* marker = d.roadPoints[i].Get();
        if (!marker) continue;
        const std::vector<Vector3> ring =
            RoadUtils::Circle(marker->transform().position(), d.roadEditRadius, 5);
        for (size_t k = 0; k < ring.size(); ++k) {
            lines.Vertex(ring[k]);
            // Vertices go in as pairs, one pair per segment. The remainder closes the ring: with
            // five points, k = 4 joins point 4 to point 0.
            lines.Vertex(ring[(k + 1) % ring.size()]);
        }
    }
    // The preview curve stays open, so four points give three segments, and none or one gives
    // nothing.
    for (size_t k = 0; k + 1 < d.roadLines.size(); ++k) {
        lines.Vertex(d.roadLines[k]);
        lines.Vertex(d.roadLines[k + 1]);
    }
    lines.End();
}

void DesignerInterface::DrawCellLots() {
    ZoZiDesigner& d = designer_;
    const Cell* cell = d.curCell.Get();
    if (!cell) return;
    LineDrawer& lines = LineDrawer::Of(d.engine());
    lines.Begin(d.GlineMat, 0);
    for (const Ref<Lot>& l : cell->lots) {
        const Lot* lot = l.Get();
        // A lot that no longer exists is skipped, and the others are still drawn.
        if (!lot) continue;
        const std::vector<Vector3>& outline = lot->outline;
        for (size_t k = 0; k < outline.size(); ++k) {
            lines.Vertex(outline[k]);
            lines.Vertex(outline[(k + 1) % outline.size()]);
        }
    }
    lines.End();
}

}  // namespace rc

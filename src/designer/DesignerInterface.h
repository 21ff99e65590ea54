#pragma once

namespace rc {

class ZoZiDesigner;

// The designer's immediate-mode interface strip (state buttons, toggles, labels, help, quit prompt) and its
// world-space line overlays (rings around the selected road's editable control points with its preview
// curve, the selected cell's lots). It keeps no state of its own: what it shows and the requests it records
// are the designer's fields.
class DesignerInterface {
public:
    explicit DesignerInterface(ZoZiDesigner& designer) : designer_(designer) {}

    // One interface pass; the interface tint is put back however the pass ends.
    void OnGUI();
    // After the design camera renders.
    void OnPostRender();
    void DrawRoadLines();
    void DrawCellLots();

private:
    void DrawInterface();
    void DrawHelp();
    void ClearGraph();

    ZoZiDesigner& designer_;
};

}  // namespace rc

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/GuiEvent.h"

namespace rc {

class Engine;

// The immediate-mode interface's state for one engine: the tint and enabled flag in force, which control
// holds a press, the automatic layout's cursor, and the draw list of the last repaint pass (what the player
// saw in the last frame; tests and dump-ui read it). Gui and GuiLayout create it on first use.
class GuiState final : public EngineSystem {
public:
    enum class Kind { Label, Button, Toggle, Box, Rect };

    // One control as drawn in a repaint pass.
    struct Control {
        Kind kind = Kind::Label;
        Rect rect;
        std::string text;
        Color tint = Color::White();   // Gui's colour when it was drawn
        Color color = Color::White();  // as drawn: the style's text colour (a fill's colour) times the tint
        std::string font;              // empty for the default font
        int fontSize = 0;
        bool value = false;   // a toggle's state
        bool enabled = true;  // Gui's enabled flag when it was drawn
        // The style's panel as drawn (times the tint): the fill of the state shown, its edge and corners,
        // and the text's shadow.
        Color fill = Color::Clear();
        Color outline = Color::Clear();
        float outlineWidth = 0;
        float cornerRadius = 0;
        Color textShadow = Color::Clear();
    };

    // Persist across passes and frames until changed, as in common engines: a component that tints its
    // controls sets the colour back when it is done.
    Color color = Color::White();
    bool enabled = true;

    static GuiState& Of(Engine& engine);
    static const GuiState* Find(const Engine& engine);

    // The last frame's repaint pass, in drawing order (empty when nothing drew).
    const std::vector<Control>& lastRepaint() const { return repaint_; }
    // "Button (10, 120, 50, 30) "Node" colour (1, 1, 1, 1)", with "on"/"off" for toggles and "disabled"
    // for controls drawn while Gui was disabled.
    static std::string Describe(const Control& control);
    static std::string_view KindName(Kind kind);

    // Bookkeeping behind Gui's controls.
    // The event of the pass under way; a pass is numbered, and its control ids and layout restart, on its
    // first control.
    GuiEvent& EnterPass(Engine& engine);
    // Ids follow the call order of interactive controls within a pass, so a control keeps its id from the
    // frame of a press to the frame of its release while the interface draws the same controls.
    int NextControlId(Kind kind);
    int hotControl() const { return hotControl_; }
    void SetHotControl(int id) { hotControl_ = id; }
    // The next row of the automatic layout: full width, stacked downward from the top-left corner.
    Rect NextLayoutRect(float width, float height);
    void Record(Control control);  // kept only in the repaint pass

    void BeginFrame(Engine& engine) override;

private:
    std::vector<Control> repaint_;
    long long passes_ = 0;
    int controlsInPass_ = 0;
    float layoutY_ = 0;
    bool repaintPass_ = false;
    int hotControl_ = 0;  // 0: no control holds a press
    bool releasedLastFrame_ = false;
};

}  // namespace rc

/*
 * Turns each control call into an entry of the draw list during a repaint pass and into a hit test
 * during a mouse pass. A control fetches the current engine's GuiState, enters the pass, takes an
 * id if it is interactive, then goes through Draw and, for buttons and toggles, Clicked. Entering
 * must come first, because the first control of a pass restarts the id count. Between calls, the
 * tint, enabled flag and held control live in GuiState, while the used flag lives in the engine's
 * event.
 */
#include "platform/scene/Gui.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"

namespace rc {

namespace {

using Kind = GuiState::Kind;

// Holds references only, so it is built afresh inside each control call and not kept beyond it.
struct Pass {
    GuiState& state;
    GuiEvent& event;
};

Engine* RequireEngine(std::string_view what) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) Log::Error("Gui." + std::string(what) + " needs a running engine");
    return e;
}

// `held`: a press holds the control, which then shows its style's active fill.
void Draw(const Pass& p, Kind kind, Rect rect, std::string_view text, const GuiStyle& style,
          bool value = false, bool held = false) {
    if (p.event.type != GuiEventType::Repaint) return;
    const Color tint = p.state.color;
    // The values are positional and must follow the member order of GuiState::Control.
    p.state.Record({kind, rect, std::string(text), tint, style.normal.textColor * tint, style.font,
                    style.effectiveFontSize(), value, p.state.enabled,
                    (held ? style.active : style.normal).fill * tint, style.outline * tint,
                    style.outlineWidth, style.cornerRadius, style.textShadow * tint});
}

// Press and release handling shared by buttons and toggles; true in the pass of a click.
bool Clicked(const Pass& p, int id, Rect rect) {
    GuiEvent& e = p.event;
    // A disabled control also ignores the release of its own press; GuiState::BeginFrame then lets
    // go of it in the next frame.
    if (!p.state.enabled || e.used || e.button != 0) return false;
    if (e.type == GuiEventType::MouseDown && rect.Contains(e.mousePosition)) {
        p.state.SetHotControl(id);
        e.used = true;
    } else if (e.type == GuiEventType::MouseUp && p.state.hotControl() == id) {
        // The hold ends and the event is consumed even when the pointer has left the rectangle;
        // only the returned value tells a click from a cancelled press.
        p.state.SetHotControl(0);
        e.used = true;
        return rect.Contains(e.mousePosition);
    }
    return false;
}

}  // namespace

void Gui::Label(Rect position, std::string_view text, const GuiStyle& style) {
    Engine* e = RequireEngine("Label");
    if (!e) return;
    GuiState& s = GuiState::Of(*e);
    Draw({s, s.EnterPass(*e)}, Kind::Label, position, text, style);
}

bool Gui::Button(Rect position, std::string_view text, const GuiStyle& style) {
    Engine* e = RequireEngine("Button");
    if (!e) return false;
    GuiState& s = GuiState::Of(*e);
    const Pass p{s, s.EnterPass(*e)};
    // The id is taken in every pass, even when disabled, so that later controls keep the same
    // numbers. Ids start above 0, so the "nothing held" value never matches one.
    const int id = s.NextControlId(Kind::Button);
    Draw(p, Kind::Button, position, text, style, false, s.hotControl() == id);
    return Clicked(p, id, position);
}

bool Gui::Toggle(Rect position, bool value, std::string_view text, const GuiStyle& style) {
    Engine* e = RequireEngine("Toggle");
    if (!e) return value;
    GuiState& s = GuiState::Of(*e);
    const Pass p{s, s.EnterPass(*e)};
    const int id = s.NextControlId(Kind::Toggle);
    Draw(p, Kind::Toggle, position, text, style, value, s.hotControl() == id);
    // The entry just drawn carries the value passed in; the caller has to store the result and
    // pass it back for the flip to show.
    return Clicked(p, id, position) ? !value : value;
}

void Gui::Box(Rect position, std::string_view text, const GuiStyle& style) {
    Engine* e = RequireEngine("Box");
    if (!e) return;
    GuiState& s = GuiState::Of(*e);
    Draw({s, s.EnterPass(*e)}, Kind::Box, position, text, style);
}

void Gui::DrawRect(Rect position, Color fill) {
    Engine* e = RequireEngine("DrawRect");
    if (!e) return;
    GuiState& s = GuiState::Of(*e);
    const Pass p{s, s.EnterPass(*e)};
    if (p.event.type != GuiEventType::Repaint) return;
    // The tinted fill goes into the entry's `color`; its `fill` member keeps the clear default.
    s.Record({Kind::Rect, position, {}, s.color, fill * s.color, {}, 0, false, s.enabled});
}

Color Gui::color() {
    Engine* e = RequireEngine("color");
    return e ? GuiState::Of(*e).color : Color::White();
}

void Gui::SetColor(Color value) {
    if (Engine* e = RequireEngine("SetColor")) GuiState::Of(*e).color = value;
}

bool Gui::enabled() {
    Engine* e = RequireEngine("enabled");
    return e ? GuiState::Of(*e).enabled : true;
}

void Gui::SetEnabled(bool value) {
    if (Engine* e = RequireEngine("SetEnabled")) GuiState::Of(*e).enabled = value;
}

const GuiEvent& Gui::currentEvent() {
    // Static because a reference to it is returned; its default type is Layout, so IsRepaint and
    // the mouse queries are false without an engine.
    static const GuiEvent kNone;
    const Engine* e = RequireEngine("currentEvent");
    return e ? e->guiEvent() : kNone;
}

Vector2 Gui::MousePosition() {
    return currentEvent().mousePosition;
}

void Gui::UseEvent() {
    if (Engine* e = RequireEngine("UseEvent")) e->guiEvent().used = true;
}

}  // namespace rc

#pragma once

#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/scene/GuiEvent.h"
#include "platform/scene/GuiStyle.h"

namespace rc {

// The immediate-mode interface, called from OnGUI: each call draws a control in the repaint pass and
// handles the pointer in the mouse passes. Rectangles are in pixels with the origin at the top-left.
// Every function works on the current engine (Engine::Current()); without one it logs an error and does
// nothing. Outside an OnGUI pass a call counts as a layout pass: it neither draws nor clicks.
//
// A button (or toggle) clicks in the pass of the left-button release when the press began on it and the
// release is inside it too: once per press and release. A press consumes its event, so controls drawn over
// one another click only the first that is drawn.
class Gui {
public:
    static void Label(Rect position, std::string_view text, const GuiStyle& style = GuiStyle::Label());
    static bool Button(Rect position, std::string_view text, const GuiStyle& style = GuiStyle::Button());
    // The new value: flipped in the pass of a click, `value` otherwise.
    static bool Toggle(Rect position, bool value, std::string_view text,
                       const GuiStyle& style = GuiStyle::Toggle());
    static void Box(Rect position, std::string_view text, const GuiStyle& style = GuiStyle::Box());
    // A solid rectangle in `fill`, tinted like every control (screen-rectangle overlays).
    static void DrawRect(Rect position, Color fill);

    // The tint of the controls drawn from now on. It persists until changed, across passes and frames.
    static Color color();
    static void SetColor(Color value);
    // While false, controls draw but do not react to the pointer. Persists like the colour.
    static bool enabled();
    static void SetEnabled(bool value);

    // The event of the pass under way.
    static const GuiEvent& currentEvent();
    static Vector2 MousePosition();  // interface coordinates: origin top-left, y downward
    static bool IsLayout() { return currentEvent().type == GuiEventType::Layout; }
    static bool IsRepaint() { return currentEvent().type == GuiEventType::Repaint; }
    static bool IsMouseDown() { return currentEvent().type == GuiEventType::MouseDown; }
    static bool IsMouseUp() { return currentEvent().type == GuiEventType::MouseUp; }
    static bool IsKeyDown() { return currentEvent().type == GuiEventType::KeyDown; }
    static bool IsKeyUp() { return currentEvent().type == GuiEventType::KeyUp; }
    // Marks the event as handled, so that the controls after it ignore it.
    static void UseEvent();
};

}  // namespace rc

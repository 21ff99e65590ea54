#pragma once

#include <string>

#include "platform/core/Color.h"

namespace rc {

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// How an immediate-mode control draws its text. A default-constructed style is a fresh, bare text style:
// the default font at the default size, black text, top-left alignment, no background. The skin's styles
// (Label(), Button(), ...) are what controls use when no style is given.
class GuiStyle {
public:
    static constexpr int kDefaultFontSize = 13;

    // The look of the control in one state: its text and, where the style draws a panel, the panel's fill
    // (for a toggle, the fill of its box; the check mark is in the text colour).
    struct State {
        Color textColor = Color::Black();
        Color fill{0.16f, 0.17f, 0.20f, 0.82f};
    };

    std::string font;  // a font by name; empty for the default font
    int fontSize = 0;  // pixels; 0 (or less) for the default size
    State normal;
    // The fill while a press holds the control (buttons, toggles); the text keeps the normal colour.
    State active;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    bool background = false;  // draws a panel behind the text
    // The panel's edge: a line `outlineWidth` pixels wide in `outline` (none at 0) and corners rounded by
    // `cornerRadius` pixels (square at 0).
    Color outline{0.55f, 0.58f, 0.65f, 0.9f};
    float outlineWidth = 1;
    float cornerRadius = 0;
    // A copy of the text drawn one pixel down and right in this colour, under the text (none when clear),
    // so that light text stays readable over a light scene.
    Color textShadow = Color::Clear();

    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // Height of one line of text: the font's line spacing (1.15 x its size) plus 3 px padding above and
    // below. Automatic layout stacks labels by it.
    float lineHeight() const;

    // The default skin: the game's flat look, white text with a dark shadow, blue rounded buttons with a
    // dark outline, slate boxes and toggle boxes.
    static const GuiStyle& Label();
    static const GuiStyle& Button();
    static const GuiStyle& Toggle();
    static const GuiStyle& Box();
};

}  // namespace rc

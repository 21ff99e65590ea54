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

    // The look of the control in its normal state.
    struct State {
        Color textColor = Color::Black();
    };

    std::string font;  // a font by name; empty for the default font
    int fontSize = 0;  // pixels; 0 (or less) for the default size
    State normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    bool background = false;  // draws a panel behind the text

    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // Height of one line of text: the font's line spacing (1.15 x its size) plus 3 px padding above and
    // below. Automatic layout stacks labels by it.
    float lineHeight() const;

    // The default skin: white text on the controls' own panels.
    static const GuiStyle& Label();
    static const GuiStyle& Button();
    static const GuiStyle& Toggle();
    static const GuiStyle& Box();
};

}  // namespace rc

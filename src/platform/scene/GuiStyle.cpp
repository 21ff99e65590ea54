#include "platform/scene/GuiStyle.h"

#include <cmath>

namespace rc {

namespace {

GuiStyle Skin(TextAnchor alignment, bool background, bool wordWrap) {
    GuiStyle s;
    s.normal.textColor = Color::White();
    s.alignment = alignment;
    s.background = background;
    s.wordWrap = wordWrap;
    return s;
}

}  // namespace

float GuiStyle::lineHeight() const {
    constexpr float kLineSpacing = 1.15f;
    constexpr float kPadding = 3;
    return std::ceil(static_cast<float>(effectiveFontSize()) * kLineSpacing) + 2 * kPadding;
}

const GuiStyle& GuiStyle::Label() {
    static const GuiStyle s = Skin(TextAnchor::UpperLeft, false, true);
    return s;
}

const GuiStyle& GuiStyle::Button() {
    static const GuiStyle s = Skin(TextAnchor::MiddleCenter, true, false);
    return s;
}

const GuiStyle& GuiStyle::Toggle() {
    static const GuiStyle s = Skin(TextAnchor::MiddleLeft, false, false);
    return s;
}

const GuiStyle& GuiStyle::Box() {
    static const GuiStyle s = Skin(TextAnchor::UpperCenter, true, false);
    return s;
}

}  // namespace rc

/*
 * Builds the four default control looks and works out the height of a line of text. Skin makes the
 * base they share, Filled adds the two panel colours to a copy, and each accessor keeps its
 * finished style in a local static, built on the first call and returned by reference after that.
 */
#include "platform/scene/GuiStyle.h"

#include <cmath>

namespace rc {

namespace {

// The game's palette.
constexpr Color kInk = Color::FromBytes(0x1b, 0x1f, 0x2a);
constexpr Color kBlue = Color::FromBytes(0x2d, 0x7b, 0xe0);
constexpr Color kBluePressed = Color::FromBytes(0x1f, 0x5a, 0xa8);
constexpr Color kSlate = Color::FromBytes(0x2b, 0x32, 0x45, 0xe0);
constexpr Color kSlateLight = Color::FromBytes(0x3d, 0x47, 0x60);

GuiStyle Skin(TextAnchor alignment, bool background, bool wordWrap) {
    GuiStyle s;
    s.normal.textColor = Color::White();
    s.active.textColor = Color::White();
    s.alignment = alignment;
    s.background = background;
    s.wordWrap = wordWrap;
    s.outline = kInk;
    s.outlineWidth = 2;
    s.cornerRadius = 7;
    s.textShadow = Color(kInk.r, kInk.g, kInk.b, 0.8f);
    return s;
}

GuiStyle Filled(GuiStyle s, Color fill, Color pressed) {
    s.normal.fill = fill;
    s.active.fill = pressed;
    return s;
}

}  // namespace

float GuiStyle::lineHeight() const {
    constexpr float kLineSpacing = 1.15f;
    constexpr float kPadding = 3;
    // Rounded up before the padding goes on: at the default 13 pixels, 13 * 1.15 = 14.95 becomes
    // 15, and 2 * 3 makes it 21.
    return std::ceil(static_cast<float>(effectiveFontSize()) * kLineSpacing) + 2 * kPadding;
}

const GuiStyle& GuiStyle::Label() {
    static const GuiStyle s = Skin(TextAnchor::UpperLeft, false, true);
    return s;
}

const GuiStyle& GuiStyle::Button() {
    static const GuiStyle s = Filled(Skin(TextAnchor::MiddleCenter, true, false), kBlue, kBluePressed);
    return s;
}

const GuiStyle& GuiStyle::Toggle() {
    static const GuiStyle s = [] {
        GuiStyle t = Filled(Skin(TextAnchor::MiddleLeft, false, false), kSlateLight, kSlate);
        t.cornerRadius = 4;
        return t;
    }();
    return s;
}

const GuiStyle& GuiStyle::Box() {
    // Both states take the same fill, so a box looks the same pressed or not.
    static const GuiStyle s = Filled(Skin(TextAnchor::UpperCenter, true, false), kSlate, kSlate);
    return s;
}

}  // namespace rc

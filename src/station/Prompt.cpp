/*
 * Draws the text through Gui with a style built afresh on each call.
 */
#include "station/Prompt.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"

namespace rc {

void DrawCenterPrompt(const Engine& engine, std::string_view text, const std::string& font) {
    GuiStyle style;
    style.font = font;
    style.fontSize = 35;
    style.normal.textColor = Color::White();
    // Halved as a whole number first: width 1921 gives 960, so x is 910.
    const float x = static_cast<float>(engine.screen.width / 2) - 50;
    const float y = static_cast<float>(engine.screen.height / 2) - 22.5f;
    Gui::Label(Rect(x, y, 200, 45), text, style);
}

}  // namespace rc

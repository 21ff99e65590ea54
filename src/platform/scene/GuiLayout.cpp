/*
 * Places a label on the next automatic row and leaves drawing to Gui.
 */
#include "platform/scene/GuiLayout.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/GuiState.h"

namespace rc {

void GuiLayout::Label(std::string_view text, const GuiStyle& style) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("GuiLayout.Label needs a running engine");
        return;
    }
    GuiState& s = GuiState::Of(*e);
    // Must precede NextLayoutRect, since it resets the row cursor on a pass's first control;
    // Gui::Label's own call then changes nothing.
    s.EnterPass(*e);
    Gui::Label(s.NextLayoutRect(static_cast<float>(e->screen.width), style.lineHeight()), text, style);
}

}  // namespace rc

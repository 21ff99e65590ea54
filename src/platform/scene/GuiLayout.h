#pragma once

#include <string_view>

#include "platform/scene/GuiStyle.h"

namespace rc {

// Automatic layout on top of Gui: each control takes the next full-width row, stacked downward from the
// top-left corner of the screen, one line of its style high. The rows start over with every pass.
class GuiLayout {
public:
    static void Label(std::string_view text, const GuiStyle& style = GuiStyle::Label());
};

}  // namespace rc

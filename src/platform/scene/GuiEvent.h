#pragma once

#include <string>

#include "platform/core/Vector2.h"

namespace rc {

enum class GuiEventType { Layout, Repaint, MouseDown, MouseUp, KeyDown, KeyUp };

// The interface event that the current OnGUI pass handles. The pointer is in interface coordinates
// (pixels, origin top-left).
struct GuiEvent {
    GuiEventType type = GuiEventType::Layout;
    int button = 0;
    std::string key;
    Vector2 mousePosition;
    bool used = false;  // a control consumed it
    // The interface numbers each pass on its first control (0 until then), so that it can tell two passes
    // of the same kind in one frame apart.
    long long pass = 0;
};

}  // namespace rc

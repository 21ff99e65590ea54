#pragma once

#include <string>
#include <string_view>

namespace rc {

class Engine;

// The one-line prompt the station's fixtures draw in the middle of the screen while the player can use them:
// white text of size 35 in `font`, in (W div 2 − 50, H div 2 − 22.5, 200, 45). Call it from OnGUI.
void DrawCenterPrompt(const Engine& engine, std::string_view text, const std::string& font);

}  // namespace rc

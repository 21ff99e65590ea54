#pragma once

namespace rc {

class Engine;

// "menu": a button for each of the game's scenes that is registered (the others stay hidden), and one that
// opens the game's web page.
void BuildMenuScene(Engine& engine);

}  // namespace rc

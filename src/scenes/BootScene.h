#pragma once

namespace rc {

class Engine;

// "boot": the scene the game starts in. It creates the services that last for the whole run (ads, the
// loading panel, the game's settings) and goes on to the menu.
void BuildBootScene(Engine& engine);

}  // namespace rc

#pragma once

namespace rc {

class Engine;

// The game's clock as scenes see it when they start. A mission stops time at its game over and only another
// mission run starts it again, so a scene entered from a game-over panel would open frozen; every scene that
// needs running time (all but the missions, which set their own) calls Run from its builder.
class SceneTime {
public:
    static constexpr float kRunning = 1;
    static void Run(Engine& engine);
};

}  // namespace rc

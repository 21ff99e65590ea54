/*
 * Feeds a fixed script of key presses into the engine's input, chosen by the count of frames
 * already run. A pressed key is held until its release further down: W stays down from 30 to 240,
 * while Space and D come and go.
 */
#include "scenes/SampleAutoplay.h"

#include "platform/scene/Engine.h"

namespace rc {

void SampleAutoplay::BeforeFrame(Engine& engine) {
    InputState& in = engine.input;
    switch (engine.time.frameCount) {  // frames already run
        case 30:
            in.PressKey("W");
            break;
        case 60:
            in.PressKey("Space");
            break;
        case 61:
            in.ReleaseKey("Space");
            break;
        case 150:
            in.PressKey("D");
            break;
        case 210:
            in.ReleaseKey("D");
            break;
        case 240:
            // W is let go in the same frame as S goes down, so the truck is not driven and braked
            // at once.
            in.ReleaseKey("W");
            in.PressKey("S");
            break;
        case 290:
            in.ReleaseKey("S");
            break;
        case 300:
            engine.application.Quit();
            break;
        default:
            break;
    }
}

}  // namespace rc

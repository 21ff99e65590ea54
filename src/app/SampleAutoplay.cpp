/*
 * Presses Space at frames 60 and 150, releases it one frame later, and quits at frame 300.
 */
#include "app/SampleAutoplay.h"

#include "platform/engine/Engine.h"

namespace rc {

void SampleAutoplay::BeforeFrame(Engine& engine) {
    const long long f = engine.time.frameCount;  // frames already run
    if (f == 60 || f == 150) engine.input.PressKey("Space");
    if (f == 61 || f == 151) engine.input.ReleaseKey("Space");
    if (f == 300) engine.application.Quit();
}

}  // namespace rc

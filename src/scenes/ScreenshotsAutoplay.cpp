/*
 * Looks up the scene's ScreenshotMaker before each frame and asks the application to quit once it
 * has finished. A scene without one is ended with a warning, as there is no batch to wait for.
 */
#include "scenes/ScreenshotsAutoplay.h"

#include <string>

#include "flow/ScreenshotMaker.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

void ScreenshotsAutoplay::BeforeFrame(Engine& engine) {
    // Once a quit is requested, a further call must not log the outcome again.
    if (engine.application.quitRequested()) return;
    const ScreenshotMaker* maker = engine.FindObjectOfType<ScreenshotMaker>();
    if (!maker) {
        Log::Warning("autoplay: the scene has no screenshot maker");
        engine.application.Quit();
    } else if (maker->finished()) {
        Log::Info("autoplay: the batch ended after " + std::to_string(maker->currentItemIndex()) + " of " +
                  std::to_string(maker->items.size()) + " objects");
        engine.application.Quit();
    }
}

}  // namespace rc

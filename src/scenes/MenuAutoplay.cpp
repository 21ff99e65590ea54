/*
 * Runs the menu as a state machine that BeforeFrame moves on by at most one step per call, so a
 * click and the check of its effect fall in different frames. The waiting steps poll Settled until
 * the expected scene is up, and the step after each of them acts. A step that takes too long ends
 * the run with a warning.
 */
#include "scenes/MenuAutoplay.h"

#include "flow/ScreenshotMaker.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "scenes/FlowNames.h"
#include "scenes/MenuNames.h"

namespace rc {

namespace {
constexpr double kSettle = 0.5;  // seconds to look at a scene before acting in it
constexpr double kGiveUp = 20;   // seconds to wait for a step before stopping the play-through
constexpr const char* kScene = "screenshots";
}  // namespace

// Also keeps the record it judges by: the clock restarts when a call sees a new active scene name,
// so coming back to the menu needs a fresh settle time.
bool MenuAutoplay::Settled(Engine& engine, const std::string& scene, double settle) {
    if (engine.activeSceneName() != seenScene_) {
        seenScene_ = engine.activeSceneName();
        enteredAt_ = engine.time.unscaledTime;
    }
    return !engine.isLoading() && seenScene_ == scene && engine.time.unscaledTime - enteredAt_ >= settle;
}

void MenuAutoplay::Click(Engine& engine, std::string_view button) {
    Log::Info("autoplay: clicking " + std::string(button) + " in " + engine.activeSceneName());
    AutoplayDriver::Click(engine, button);
}

void MenuAutoplay::BeforeFrame(Engine& engine) {
    const double now = engine.time.unscaledTime;
    // A negative value marks the first call, so the limit counts from there.
    if (waitingSince_ < 0) waitingSince_ = now;
    const Step before = step_;
    switch (step_) {
        case Step::WaitForMenu:
            if (Settled(engine, "menu", kSettle)) step_ = Step::EnterScene;
            break;
        case Step::EnterScene:
            Click(engine, menu_names::kScreenshotsButton);
            step_ = Step::WaitForScene;
            break;
        case Step::WaitForScene:
            if (Settled(engine, kScene, kSettle)) {
                const ScreenshotMaker* maker = engine.FindObjectOfType<ScreenshotMaker>();
                // Without a maker there is no batch to wait for. Loading, settling and the batch
                // share one kGiveUp limit, because the step stays the same throughout.
                if (!maker || maker->finished()) step_ = Step::GoBack;
            }
            break;
        case Step::GoBack:
            Click(engine, flow_names::kBackButton);
            step_ = Step::WaitForReturn;
            break;
        case Step::WaitForReturn:
            if (Settled(engine, "menu", kSettle)) step_ = Step::OpenWebPage;
            break;
        case Step::OpenWebPage:
            Click(engine, menu_names::kWebsiteButton);
            step_ = Step::Finish;
            break;
        case Step::Finish:
            Log::Info("autoplay: went to " + std::string(kScene) + " and back, and opened the web page");
            engine.application.Quit();
            step_ = Step::Done;
            break;
        case Step::Done:
            break;
    }
    // Done is exempt from the limit, so frames that still arrive after Quit don't ask for it
    // again.
    if (step_ != before) {
        waitingSince_ = now;
    } else if (step_ != Step::Done && now - waitingSince_ > kGiveUp) {
        Log::Warning("autoplay: gave up waiting in " + engine.activeSceneName());
        engine.application.Quit();
        step_ = Step::Done;
    }
}

}  // namespace rc

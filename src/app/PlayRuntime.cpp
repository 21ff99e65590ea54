/*
 * Plays one scene in a desktop window in real time. After the argument checks it opens the window,
 * registers the log transcript and builds an engine in an inner scope. Each pass of the loop sends
 * window events to the inspector, the on-screen controls or the engine's input, steps the engine
 * by the time the last frame took, and presents the picture with the inspector on top. The
 * component overrides and the transcript are process-wide state, so they are cleared on the way
 * out.
 */
#include "app/PlayRuntime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "ads/AdsManager.h"
#include "app/Runtime.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/core/Log.h"
#include "platform/desktop/GameWindow.h"
#include "platform/desktop/Inspector.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/LogTail.h"
#include "platform/render/OpenAlOutput.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/PointerControls.h"

namespace rc {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Ctrl+C or a termination request ends the game as closing the window does, so it shuts down properly.
std::atomic<bool> stopRequested{false};

// A signal handler may do very little, so it only sets the flag; the loop reads it between frames
// and shuts down in ordinary code.
extern "C" void RequestStop(int) {
    stopRequested = true;
}

}  // namespace

void PlayRuntime::SetUpApplication(Application& application) {
    application.linkHandler = &Application::OpenWithDesktop;
}

int PlayRuntime::Run(const Options& options, const SceneRegistry& scenes, std::ostream& out,
                     std::ostream& err) {
    if (!scenes.Find(options.scene)) {
        err << "rocketcity: no scene is named \"" << options.scene << "\" (see `rocketcity scenes`)\n";
        return Runtime::kBadArguments;
    }
    // A failed ApplySets leaves no override registered, so this return has nothing to clear,
    // unlike the returns after it.
    if (std::string error; !Runtime::ApplySets(options.sets, error)) {
        err << "rocketcity: " << error << "\n";
        return Runtime::kBadArguments;
    }
    std::string error;
    // Declared before the engine, which takes its first screen size from it, and so destroyed
    // after the engine.
    std::unique_ptr<GameWindow> window =
        GameWindow::Create(options.width, options.height, "rocketcity - " + options.scene, error);
    if (!window) {
        err << "rocketcity: play needs a display (" << error << ").\n"
            << "Without one, run the scene headless: rocketcity run " << options.scene
            << " (add --render-every N --frames-dir DIR to see its frames)\n";
        ComponentType::ClearAllOverrides();
        return Runtime::kRunFailed;
    }
    LogTail tail(out);
    // The transcript points into `tail`, so it has to be detached before `tail` goes out of scope.
    Log::SetTranscript(&tail.stream(), LogLevel::Info);
    AdsManager::ResetClassState();
    int code = Runtime::kOk;
    {
        // The inner scope destroys the inspector and the engine while the transcript is still
        // attached.
        Engine::Options eo;
        eo.dataPath = options.dataDir;
        eo.assetsPath = options.assetsDir;
        eo.seed = options.seed;
        eo.loadTime = options.loadTime;
        eo.screenWidth = window->width();
        eo.screenHeight = window->height();
        eo.scenes = &scenes;
        Engine engine(eo);
        SetUpApplication(engine.application);
        // A person watches the adverts here: each stays on screen until they close it.
        AdSandbox::Of(engine).SetInteractiveViewer(true);
        GlRenderBackend* renderer = GlRenderBackend::Install(engine, error);
        if (!renderer) {
            err << "rocketcity: the renderer does not start: " << error << "\n";
            Log::SetTranscript(nullptr);
            ComponentType::ClearAllOverrides();
            return Runtime::kRunFailed;
        }
        // Sound is optional: a failure only logs a warning and leaves the exit code alone.
        if (auto sound = OpenAlOutput::Create(error)) {
            Log::Info("Sound through " + sound->deviceName());
            AudioMixer::Of(engine).SetOutput(std::move(sound));
        } else {
            Log::Warning("No sound: " + error + "; the game plays silent");
        }
        Inspector inspector(window->handle(), engine, *renderer, tail);
        PointerControls controls;
        try {
            engine.LoadSceneNow(options.scene);
            // Timing starts after the load, so loading does not count as frame time; the first
            // step uses the nominal 1/60 s.
            SteadyClock::time_point last = SteadyClock::now();
            double frameSeconds = kFrameSeconds;
            // The flag outlives a call of Run, so a stop request left from an earlier play would
            // end this one at once.
            stopRequested = false;
            const auto previousInt = std::signal(SIGINT, RequestStop);
            const auto previousTerm = std::signal(SIGTERM, RequestStop);
            while (!window->shouldClose() && !engine.application.quitRequested() && !stopRequested) {
                const SteadyClock::time_point start = SteadyClock::now();
                window->Poll();
                // At least 1 each way, so a window that reports a size of 0 still gives the engine
                // a positive screen size.
                const int w = std::max(window->width(), 1), h = std::max(window->height(), 1);
                engine.screen.width = w;
                engine.screen.height = h;
                InputState& input = engine.input;
                const float px = window->pointerX(), py = window->pointerY();
                for (const GameWindow::Event& e : window->TakeEvents()) {
                    switch (e.kind) {
                        case GameWindow::Event::Kind::KeyDown:
                            // F1 belongs to the inspector.
                            if (e.key == "F1")
                                inspector.Toggle();
                            else if (!inspector.wantsKeyboard())
                                input.PressKey(e.key);
                            break;
                        case GameWindow::Event::Kind::KeyUp:
                            // Releases always reach the game, so no key stays held behind the inspector.
                            if (e.key != "F1") input.ReleaseKey(e.key);
                            break;
                        case GameWindow::Event::Kind::ButtonDown:
                            if (inspector.wantsPointer()) break;
                            // A full-screen advert takes the press; the game beneath sees none of it.
                            if (e.button == 0 ? controls.Press(engine, PointerControls::kMouse, px, py)
                                              : PointerControls::Covered(engine))
                                break;
                            // The input state's y runs the other way from the window's: at height
                            // 800, py 100 becomes 700.
                            input.SetPointer({px, h - py});
                            input.PressButton(e.button);
                            break;
                        case GameWindow::Event::Kind::ButtonUp:
                            // Releases skip the inspector check, so a button pressed in the game
                            // and let go over the inspector does not stay held.
                            input.SetPointer({px, h - py});
                            input.ReleaseButton(e.button);
                            if (e.button == 0) controls.Release(engine, PointerControls::kMouse, px, py);
                            break;
                    }
                }
                float dx = 0, dy = 0, wheel = 0;
                window->TakeMotion(dx, dy, wheel);
                // Zeroed rather than skipped, so the axes below are set to 0 instead of keeping
                // their last values.
                if (inspector.wantsPointer()) dx = dy = wheel = 0;
                input.SetPointer({px, h - py});
                // Ten pixels of motion make 1.0 axis unit; dy is negated to agree with the flipped
                // pointer.
                input.SetAxis("Mouse X", dx * kMouseAxisPerPixel);
                input.SetAxis("Mouse Y", -dy * kMouseAxisPerPixel);
                input.SetAxis("Mouse ScrollWheel", wheel * kWheelAxisPerNotch);

                renderer->ResetStats();
                // The step is the measured length of the previous frame: after a frame of 50 ms
                // the game advances by 0.05 s.
                engine.Step(frameSeconds);
                renderer->DrawOverlay();
                renderer->PresentTo(w, h);
                inspector.Draw(frameSeconds);
                window->SwapBuffers();
                // The deadline counts from this frame's start, so a frame longer than 1/60 s does
                // not sleep at all, and later frames do not hurry to catch up.
                std::this_thread::sleep_until(start + std::chrono::duration_cast<SteadyClock::duration>(
                                                          std::chrono::duration<double>(kFrameSeconds)));
                // Measured after the sleep and from the previous `now`, so the waiting is included
                // and no time is lost between frames.
                const SteadyClock::time_point now = SteadyClock::now();
                frameSeconds = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            std::signal(SIGINT, previousInt);
            std::signal(SIGTERM, previousTerm);
            Log::Info("Play ended after " + std::to_string(engine.time.frameCount) + " frames");
            engine.Shutdown();
            // Read after Shutdown, so errors raised while shutting down also fail the run.
            if (engine.uncaughtErrors() > 0) code = Runtime::kRunFailed;
        } catch (const std::exception& e) {
            Log::Error(std::string("the game failed: ") + e.what());
            code = Runtime::kRunFailed;
        }
    }
    Log::SetTranscript(nullptr);
    ComponentType::ClearAllOverrides();
    return code;
}

}  // namespace rc

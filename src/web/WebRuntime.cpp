/*
 * Runs the game inside a web page. ParseOptions turns page parameters into options, Start builds
 * the canvas, engine, renderer and sound in that order and loads the scene, and Frame then
 * advances the game until it returns false. Each Frame feeds the page's input to the engine, runs
 * as many fixed steps as real time owes, and presents the result; a scripted run skips the input
 * and steps as fast as its time budget allows. End shuts the engine down and reports an exit code.
 * The remaining methods return text snapshots for the page.
 */
#include "web/WebRuntime.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "ads/AdsManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/OpenAlOutput.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/PointerControls.h"
#include "platform/ui/TouchGestures.h"
#include "platform/ui/WidgetLayout.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStorage.h"
#include "runtime/EngineReport.h"
#include "scenes/AutoplayDriver.h"
#include "scenes/AutoplayDrivers.h"
#include "scenes/GameScenes.h"

namespace rc {

namespace {

// Axis units per pixel of pointer motion and per wheel notch, as in the desktop's play window.
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kWheelAxisPerNotch = 0.1f;

// Accepts plain digits only, so a sign, a space or a fraction is refused. Nineteen digits can
// still exceed a long long, as 9999999999999999999 does; from_chars reports that as an error.
// `out` may already hold the number when the range test fails, so callers must look at the result
// first.
bool ParseCount(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Twenty digits are allowed because the largest 64-bit value, 18446744073709551615, has that many.
// A larger number such as 99999999999999999999 fails in from_chars and leaves `out` as it was.
bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the
        // control-character test below. As unsigned values they are copied unchanged, which keeps
        // UTF-8 names whole.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Walks up the parents and puts each name in front, so a button Play under Panel under Canvas
// gives Canvas/Panel/Play.
std::string ObjectPath(const SceneObject& o) {
    std::string path = o.name;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->sceneObject().name + "/" + path;
    return path;
}

}  // namespace

// Stops at the first bad value with `error` set, leaving the options read before it already
// changed, so a caller must not use them after false. When a key is repeated, the last value wins.
bool WebRuntime::ParseOptions(const std::vector<std::pair<std::string, std::string>>& parameters,
                              const SceneRegistry& scenes, Options& options, std::string& error) {
    for (const auto& parameter : parameters) {
        const std::string& key = parameter.first;
        const std::string& value = parameter.second;
        const std::string shown = key + "=" + setting_text::Escaped(value);
        const auto flag = [&](bool& out) {
            // An empty value means on, so a bare `autoplay` parameter works like autoplay=1.
            if (value == "1" || value == "true" || value.empty()) {
                out = true;
            } else if (value == "0" || value == "false") {
                out = false;
            } else {
                error = shown + ": expected 1 or 0";
                return false;
            }
            return true;
        };
        if (key == "scene") {
            if (!scenes.Find(value)) {
                error = shown + ": no scene has that name";
                return false;
            }
            options.scene = value;
        } else if (key == "seed") {
            if (!ParseSeed(value, options.seed)) {
                error = shown + ": expected a seed from 0 to 18446744073709551615";
                return false;
            }
        } else if (key == "autoplay") {
            if (!flag(options.autoplay)) return false;
        } else if (key == "dumpPrefs") {
            if (!flag(options.dumpPrefs)) return false;
        } else if (key == "frames") {
            long long n = 0;
            if (!ParseCount(value, 1, 1'000'000'000, n)) {
                error = shown + ": expected a number of frames from 1 to 1000000000";
                return false;
            }
            options.frames = n;
        } else if (key == "clock") {
            std::string why;
            options.clockStart = Clock::ParseMoment(value, why);
            if (!options.clockStart) {
                error = shown + ": " + why;
                return false;
            }
        } else if (key == "profile") {
            // Parsed here only to check the name. The options keep the text, and Start parses it
            // again once there is an engine to configure.
            AdSandbox::Profile profile;
            if (!AdSandbox::ParseProfile(value, profile)) {
                error = shown + ": no ads profile has that name";
                return false;
            }
            options.adsProfile = value;
        }
        // Other parameters belong to whoever links to the page.
    }
    // Checked after the loop because `scene` may follow `autoplay` in the parameters. The driver
    // made here is thrown away; the check lets Start use its own driver without testing for null.
    if (options.autoplay && !GameAutoplayDrivers().Make(options.scene)) {
        error = "autoplay: the scene \"" + options.scene + "\" has no autoplay driver";
        return false;
    }
    return true;
}

WebRuntime::WebRuntime(Options options, const SceneRegistry& scenes)
    : options_(std::move(options)), scenes_(scenes) {}

WebRuntime::~WebRuntime() {
    engine_.reset();  // before the canvas: the renderer's GL objects live in its context
    canvas_.reset();
}

// On false, `error` says why and the object may be only partly built, so Frame must not be called.
// The canvas comes first because the engine takes its screen size from it and the renderer needs
// its GL context.
bool WebRuntime::Start(std::string& error) {
    canvas_ = WebCanvas::Create("#canvas", error);
    if (!canvas_) return false;
    // These two act on classes rather than on an engine, so they run before the new engine is
    // built and its scene loaded.
    AdsManager::ResetClassState();
    ComponentType::ClearAllOverrides();
    if (options_.autoplay) driver_ = GameAutoplayDrivers().Make(options_.scene);

    Engine::Options eo;
    eo.dataPath = kDataFolder;
    eo.assetsPath = kAssetsFolder;
    eo.seed = options_.seed;
    eo.loadTime = options_.loadTime;
    eo.screenWidth = canvas_->width();
    eo.screenHeight = canvas_->height();
    eo.scenes = &scenes_;
    eo.clockStart = options_.clockStart;
    engine_ = std::make_unique<Engine>(eo);
    engine_->screen.interfaceScale =
        WidgetLayout::FitScale(static_cast<float>(eo.screenWidth), static_cast<float>(eo.screenHeight));
    // A scripted run opens no tabs: its links are only logged, as in a run without a window.
    if (!options_.autoplay)
        engine_->application.linkHandler = [](const std::string& url) { WebPage::OpenLink(url); };
    renderer_ = GlRenderBackend::Install(*engine_, error);
    if (!renderer_) {
        // The right side is built in full before the assignment, so the renderer's own message in
        // `error` is kept at the end.
        error = "the renderer does not start on " + canvas_->rendererName() + ": " + error;
        return false;
    }
    Log::Info("Drawing with the WebGL renderer on " + canvas_->rendererName());
    // A scripted run is not heard: it keeps to the transcript of the same run without a window.
    if (!options_.autoplay) {
        std::string why;
        if (auto sound = OpenAlOutput::Create(why)) {
            Log::Info("Sound through " + sound->deviceName());
            AudioMixer::Of(*engine_).SetOutput(std::move(sound));
        } else {
            Log::Warning("No sound: " + why + "; the game plays silent");
        }
    }
    controls_ = std::make_unique<PointerControls>();
    gestures_ = std::make_unique<TouchGestures>();
    try {
        if (!options_.adsProfile.empty()) {
            AdSandbox::Profile profile;
            // The result needs no test, as ParseOptions accepted only names that parse.
            AdSandbox::ParseProfile(options_.adsProfile, profile);
            AdSandbox::Configure(*engine_, profile);
        }
        // A person watches the adverts: they stay until closed, as a real SDK's do.
        if (!options_.autoplay) AdSandbox::Of(*engine_).SetInteractiveViewer(true);
        // Loaded last, so the scene's components start with the renderer, sound output and advert
        // settings already in place.
        engine_->LoadSceneNow(options_.scene);
    } catch (const std::exception& e) {
        error = std::string("the scene does not load: ") + e.what();
        return false;
    }
    // An explicit frame count wins over the driver's own length, and a driver without one gets 30
    // s. Adding 0.5 rounds to the nearest frame: with a step of 1/60 s, 30 s is 1800 frames even
    // if the division comes out just below. An interactive run without `frames` leaves `limit_`
    // untouched.
    if (options_.frames) {
        limit_ = *options_.frames;
    } else if (options_.autoplay) {
        const double seconds = driver_->RunSeconds() ? *driver_->RunSeconds() : 30.0;
        limit_ = static_cast<long long>(seconds / kStep + 0.5);
    }
    return true;
}

bool WebRuntime::OnControl(float x, float y) const {
    // While an advert covers the screen every finger goes to it; otherwise a finger on a button or a
    // hold-button works that control, and any other finger stands in for the mouse.
    if (PointerControls::Covered(*engine_)) return true;
    return WidgetLayout::HitTest(WidgetLayout::Compute(*engine_), x, y) != nullptr;
}

// Replays the page's queued events in order, then sets the axes from the motion gathered since the
// last call. A finger is given to a control or to the gestures when it goes down, and
// `onControls_` remembers the choice until it lifts.
void WebRuntime::FeedInput() {
    Engine& engine = *engine_;
    InputState& input = engine.input;
    const auto h = static_cast<float>(canvas_->height());
    const double seconds = WebPage::NowMs() / 1000;
    for (const WebCanvas::Event& e : canvas_->TakeEvents()) {
        using Kind = WebCanvas::Event::Kind;
        const Vector2 at{e.x, e.y};
        switch (e.kind) {
            case Kind::KeyDown:
                input.PressKey(e.key);
                break;
            case Kind::KeyUp:
                input.ReleaseKey(e.key);
                break;
            case Kind::PointerDown:
                if (e.pointer == WebCanvas::kMouse) {
                    // A press an advert takes is kept from the game, as in the desktop's window.
                    if (e.button == 0 && controls_->Press(engine, PointerControls::kMouse, e.x, e.y)) break;
                    // Canvas y runs down from the top while the engine's pointer runs up from the
                    // bottom: on a canvas 720 high, y 100 becomes 620. The controls take the
                    // canvas's own y, unflipped.
                    input.SetPointer({e.x, h - e.y});
                    input.PressButton(e.button);
                } else if (OnControl(e.x, e.y)) {
                    controls_->Press(engine, e.pointer, e.x, e.y);
                    onControls_.push_back(e.pointer);
                } else {
                    gestures_->Down(input, e.pointer, at, h, seconds);
                }
                break;
            case Kind::PointerMove:
                if (e.pointer == WebCanvas::kMouse) {
                    input.SetPointer({e.x, h - e.y});
                    controls_->Move(engine, PointerControls::kMouse, e.x, e.y);
                } else if (std::count(onControls_.begin(), onControls_.end(), e.pointer)) {
                    controls_->Move(engine, e.pointer, e.x, e.y);
                } else {
                    gestures_->Move(input, e.pointer, at, h, seconds);
                }
                break;
            case Kind::PointerUp:
            case Kind::PointerCancel: {
                const bool cancel = e.kind == Kind::PointerCancel;
                if (e.pointer == WebCanvas::kMouse) {
                    // A cancelled pointer's position is not taken over; the button is still
                    // released so that it does not stay held.
                    if (!cancel) input.SetPointer({e.x, h - e.y});
                    input.ReleaseButton(e.button);
                    // Only button 0 is passed to the controls on a press, so only its release may
                    // reach them. A cancel lets go of the control through Cancel instead of
                    // Release.
                    if (e.button != 0)
                        break;
                    else if (cancel)
                        controls_->Cancel(PointerControls::kMouse);
                    else
                        controls_->Release(engine, PointerControls::kMouse, e.x, e.y);
                } else if (const auto it = std::find(onControls_.begin(), onControls_.end(), e.pointer);
                           it != onControls_.end()) {
                    // Forgotten at once, so that a later touch with the same pointer id is judged
                    // afresh by where it lands.
                    onControls_.erase(it);
                    if (cancel)
                        controls_->Cancel(e.pointer);
                    else
                        controls_->Release(engine, e.pointer, e.x, e.y);
                } else {
                    gestures_->Up(input, e.pointer, at, h, cancel);
                }
                break;
            }
        }
    }
    // Runs even when no event came, so gestures that depend on elapsed time can move on. It comes
    // before TakeMotion so that its motion counts in this frame.
    gestures_->Update(input, h, seconds);
    float dx = 0, dy = 0, wheel = 0, fx = 0, fy = 0, pinch = 0;
    canvas_->TakeMotion(dx, dy, wheel);
    gestures_->TakeMotion(fx, fy, pinch);
    // Mouse and finger motion add up. Y is negated because canvas y grows downward: 30 pixels up
    // is dy = -30 and gives an axis of +3.
    input.SetAxis("Mouse X", (dx + fx) * kMouseAxisPerPixel);
    input.SetAxis("Mouse Y", -(dy + fy) * kMouseAxisPerPixel);
    input.SetAxis("Mouse ScrollWheel", (wheel + pinch) * kWheelAxisPerNotch);
    if (canvas_->hasTilt()) input.SetAxis("Tilt", canvas_->tilt());
}

// Returns true while there is more to run, including when the page is hidden or no step is due
// yet. After the run has ended it does nothing and returns false.
bool WebRuntime::Frame() {
    if (ended_) return false;
    const double now = WebPage::NowMs();
    if (canvas_->hidden()) {
        // Paused while nobody sees it; what is stored goes out now, as the page may not come back.
        if (!wasHidden_) WebStorage::Tick(now, true);
        wasHidden_ = true;
        // Marks the time as unknown, so the first visible frame owes a single step and not the
        // whole hidden spell.
        lastMs_ = -1;
        return true;
    }
    wasHidden_ = false;
    // The size is settled before FeedInput, which flips pointer positions by the canvas height.
    canvas_->FollowPageSize();
    engine_->screen.width = canvas_->width();
    engine_->screen.height = canvas_->height();
    // A phone's screen is smaller than the one the interfaces are laid out for: they shrink to fit it.
    engine_->screen.interfaceScale =
        WidgetLayout::FitScale(static_cast<float>(canvas_->width()), static_cast<float>(canvas_->height()));
    if (!options_.autoplay) FeedInput();

    int steps = kAutoplayStepsPerFrame;
    if (!options_.autoplay) {
        // Real time is saved up and spent in whole steps. With a step of 1/60 s on a 144 Hz
        // display, three frames bring about 6.9, 13.9 and 20.8 ms: the first two run no step, the
        // third runs one and carries about 4.2 ms over. No single gap counts for more than a
        // second.
        owedSeconds_ += lastMs_ < 0 ? kStep : std::min((now - lastMs_) / 1000.0, 1.0);
        // The small addition keeps a debt of 0.9999999 steps, short only by rounding, from being
        // cut down to none.
        steps = static_cast<int>(owedSeconds_ / kStep + 1e-6);
        if (steps > kMaxStepsPerFrame) {
            steps = kMaxStepsPerFrame;
            // A machine that cannot keep up drops the rest of the debt, so the game slows down
            // instead of owing more steps each frame.
            owedSeconds_ = 0;
        } else {
            // The tolerance above can spend slightly more than was owed, hence the floor at zero.
            owedSeconds_ = std::max(0.0, owedSeconds_ - steps * kStep);
        }
    }
    lastMs_ = now;
    bool done = false;
    try {
        // An interactive frame runs exactly the steps owed. A scripted one may run up to
        // kAutoplayStepsPerFrame but stops after the first step begun past the time budget, so the
        // page can respond between slices.
        for (int i = 0; i < steps; ++i) {
            // Only the frame that is shown is drawn: the last one owed, or the one that ends the slice.
            const bool last =
                i == steps - 1 || (options_.autoplay && WebPage::NowMs() - now >= kAutoplayBudgetMs);
            RenderSystem::Of(*engine_).drawsFrames = last;
            // The driver acts before the step, so that step already sees its input.
            if (driver_) driver_->BeforeFrame(*engine_);
            const double t0 = WebPage::NowMs();
            engine_->Step(kStep);
            stepMs_ += WebPage::NowMs() - t0;
            ++frames_;
            ++statFrames_;
            // A negative `limit_` means the run has no set length.
            if ((limit_ >= 0 && frames_ >= limit_) || engine_->application.quitRequested()) {
                done = true;
                break;
            }
            if (last) break;
        }
        // With no step run there is nothing new to show, and the canvas is left alone.
        if (steps > 0) {
            const double t0 = WebPage::NowMs();
            renderer_->DrawOverlay();
            renderer_->PresentTo(canvas_->width(), canvas_->height());
            submitMs_ += WebPage::NowMs() - t0;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("the run failed: ") + e.what());
        // A failed step still goes through End, so storage is written and the exit line is
        // printed.
        exitCode_ = 1;
        done = true;
    }
    WebStorage::Tick(WebPage::NowMs());
    if (done) End();
    std::cout.flush();
    return !ended_;
}

// Called by Frame once, when the run is done. An exception in the closing work skips what is left
// of that block but not the storage write or the exit line below it. The exit code is 1 after a
// failed step, a failure here or an error the engine counted as uncaught; a failure in AfterRun
// counts too if it throws.
void WebRuntime::End() {
    const bool scripted = options_.autoplay || options_.frames;
    Log::Info(std::string(scripted ? "Run ended after " : "Play ended after ") + std::to_string(frames_) +
              " frames");
    try {
        engine_->Shutdown();
        if (driver_) driver_->AfterRun(*engine_);
        if (engine_->uncaughtErrors() > 0) exitCode_ = 1;
        // Dumped after the shutdown and the driver's last call, so preferences changed by either
        // are included.
        if (options_.dumpPrefs) EngineReport::DumpPrefs(*engine_, std::cout);
    } catch (const std::exception& e) {
        Log::Error(std::string("the run failed: ") + e.what());
        exitCode_ = 1;
    }
    WebStorage::Tick(WebPage::NowMs(), true);
    std::cout << "rocketcity: exit " << exitCode_ << std::endl;
    ended_ = true;
}

// Like Inspect and Prefs below, returns an empty string while there is no engine, so the page may
// ask before Start has built one.
std::string WebRuntime::DumpUi() {
    std::ostringstream out;
    if (engine_) EngineReport::DumpUi(*engine_, out);
    return out.str();
}

std::string WebRuntime::Inspect(const std::string& name) {
    std::ostringstream out;
    if (engine_) EngineReport::Inspect(*engine_, name, out);
    return out.str();
}

std::string WebRuntime::Prefs() {
    std::ostringstream out;
    if (engine_) EngineReport::DumpPrefs(*engine_, out);
    return out.str();
}

// Lists the widgets of the current layout as a JSON array, computed anew on each call; before
// Start it is an empty array. With a pixel ratio of 2, a button 300 drawing pixels wide is
// reported as 150.
std::string WebRuntime::WidgetsJson() {
    std::string out = "[";
    if (engine_ && canvas_) {
        // Interface pixels are the canvas's drawing pixels; the page works in CSS pixels.
        const double ratio = canvas_->pixelRatio();
        for (const WidgetLayout::Entry& e : WidgetLayout::Compute(*engine_)) {
            const Component& c = *e.widget;
            // The labels take 28 characters, which leaves about 32 for each of the four numbers.
            char box[160];
            std::snprintf(box, sizeof box, "\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f",
                          e.rect.x / ratio, e.rect.y / ratio, e.rect.width / ratio, e.rect.height / ratio);
            // The text begins as a lone bracket, so a greater length means an entry is already
            // there and needs a comma after it.
            if (out.size() > 1) out += ",";
            out += "{\"path\":" + JsonString(ObjectPath(c.sceneObject())) +
                   ",\"kind\":" + JsonString(c.Type().name) + "," + box + "}";
        }
    }
    return out + "]";
}

// Gives averages per engine step since the last reset. Presenting happens once per Frame but is
// divided by steps as well: three steps and one 6 ms present give a submitMs of 2.
std::string WebRuntime::FrameStatsJson(bool reset) {
    char text[160];
    // At least 1, so that asking before a step has run gives zeros and not a division by zero.
    const double n = static_cast<double>(std::max<long long>(statFrames_, 1));
    std::snprintf(text, sizeof text, "{\"frames\":%lld,\"stepMs\":%.4f,\"submitMs\":%.4f}", statFrames_,
                  stepMs_ / n, submitMs_ / n);
    // Only the statistics start over; `frames_`, which the run's limit is measured against, keeps
    // counting.
    if (reset) {
        statFrames_ = 0;
        stepMs_ = submitMs_ = 0;
    }
    return text;
}

}  // namespace rc

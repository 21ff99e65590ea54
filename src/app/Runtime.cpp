/*
 * Runs one scene without a window for a bounded number of frames. Run checks its arguments,
 * prepares OpenGL if it is needed from the start, then builds the engine in an inner scope and
 * loops: script lines, autoplay driver, one fixed step, perhaps a saved picture. Failures inside
 * the loop are remembered in the exit code instead of ending the run. The order around the engine
 * matters: the GL context and the transcript must outlive it, and the overrides are registered
 * before it and cleared on the way out.
 */
#include "app/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "ads/AdsManager.h"
#include "app/ScriptRunner.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/core/SettingText.h"
#include "platform/desktop/EglContext.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "platform/ui/HoldButton.h"
#include "runtime/EngineReport.h"
#include "scenes/GameScenes.h"

namespace rc {

namespace {

// Two names "a" and "b" give "a, b"; an empty list gives "none", so a message does not end in
// empty brackets.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace

// A variable that is set but empty counts as unset. With neither variable the folder is
// .rocketcity under the current directory.
std::filesystem::path Runtime::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "rocketcity";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rocketcity";
    return std::filesystem::current_path() / ".rocketcity";
}

void Runtime::Inspect(const Engine& engine, const std::string& name, std::ostream& out) {
    EngineReport::Inspect(engine, name, out);
}

void Runtime::DumpUi(const Engine& engine, std::ostream& out) {
    EngineReport::DumpUi(engine, out);
}

bool Runtime::ApplySets(const std::vector<std::string>& sets, std::string& error) {
    return EngineReport::ApplySets(sets, error);
}

// Copies the screen texture as it is at the call, so the interface is in the picture only if
// DrawOverlay ran first, as Run does.
bool Runtime::WriteScreenPng(Engine& engine, const std::filesystem::path& file) {
    const RenderTexture& screen = RenderSystem::Of(engine).screenTexture();
    Texture2D image(screen.width(), screen.height(), TextureFormat::RGB24);
    image.ReadPixels(
        screen, Rect(0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())), 0, 0);
    const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(image);
    // When the encoder gives no bytes, no file is written.
    return !png.empty() && FileIO::WriteAllBytes(file, png);
}

int Runtime::Run(const Options& options, const SceneRegistry& scenes, std::ostream& out, std::ostream& err) {
    if (!scenes.Find(options.scene)) {
        std::vector<std::string> names;
        for (const SceneEntry* s : scenes.All()) names.push_back(s->name);
        err << "rocketcity: no scene is named \"" << options.scene << "\" (scenes: " << JoinNames(names)
            << ")\n";
        return kBadArguments;
    }
    std::unique_ptr<AutoplayDriver> driver;
    if (options.autoplay) {
        const AutoplayDrivers& drivers = GameAutoplayDrivers();
        // A scene without a driver is an argument error here, rather than a run in which nothing
        // is played.
        driver = drivers.Make(options.scene);
        if (!driver) {
            err << "rocketcity: scene \"" << options.scene
                << "\" has no autoplay driver (scenes with one: " << JoinNames(drivers.Scenes()) << ")\n";
            return kBadArguments;
        }
    }
    InputScript script;
    if (options.inputFile) {
        std::string error;
        if (!InputScript::Load(*options.inputFile, script, error)) {
            err << "rocketcity: " << error << "\n";
            return kBadArguments;
        }
    }
    // Only parsed here, so a bad name ends the run early; it is applied once the engine exists.
    // With an empty name it is not applied at all.
    AdSandbox::Profile adsProfile;
    if (!options.adsProfile.empty() && !AdSandbox::ParseProfile(options.adsProfile, adsProfile)) {
        std::string names;
        for (std::string_view n : AdSandbox::ProfileNames())
            names += (names.empty() ? "" : ", ") + std::string(n);
        err << "rocketcity: no ads profile is named \"" << options.adsProfile << "\" (profiles: " << names
            << ")\n";
        return kBadArguments;
    }
    std::vector<std::string> sets = options.sets;
    // Goes in front, so an entry for the same field in the caller's own sets comes after it in the
    // list.
    if (options.adsLog) sets.insert(sets.begin(), "AdsManager.useLogging=true");
    if (std::string error; !ApplySets(sets, error)) {
        err << "rocketcity: " << error << "\n";
        return kBadArguments;
    }
    // The renderer's context comes first: it must outlive the engine, whose render system owns the GL
    // objects.
    std::unique_ptr<EglContext> gl;
    // The overrides are registered by now, so each return from here on has to clear them.
    if (options.renderEvery > 0 && !FileIO::CreateDirectory(options.framesDir)) {
        err << "rocketcity: cannot create the frames folder " << options.framesDir.string() << "\n";
        ComponentType::ClearAllOverrides();
        return kBadArguments;
    }
    // Asking for saved frames brings in OpenGL whatever the renderer option says, even Headless.
    const bool glFromStart = options.renderer == Options::Renderer::OpenGl || options.renderEvery > 0;
    if (glFromStart) {
        std::string error;
        gl = EglContext::Create(error);
        if (!gl) {
            err << "rocketcity: cannot start OpenGL through EGL for "
                << (options.renderEvery > 0 ? "--render-every" : "--render") << ": " << error << "\n";
            ComponentType::ClearAllOverrides();
            return kRunFailed;
        }
    }
    // Class-wide state of the ads facade lives for one run of the application.
    AdsManager::ResetClassState();

    Log::SetTranscript(&out, options.quiet ? LogLevel::Warning : LogLevel::Info, options.format);
    int code = kOk;
    long long frames = 0;
    {
        Engine::Options eo;
        eo.dataPath = options.dataDir;
        eo.assetsPath = options.assetsDir;
        eo.seed = options.seed;
        eo.loadTime = options.loadTime;
        eo.screenWidth = options.screenWidth;
        eo.screenHeight = options.screenHeight;
        eo.scenes = &scenes;
        eo.clockStart = options.clockStart;
        GlRenderBackend* renderer = nullptr;  // before the engine: its render system's provider sets it
        Engine engine(eo);
        if (gl) {
            std::string error;
            renderer = GlRenderBackend::Install(engine, error);
            if (!renderer) {
                err << "rocketcity: the renderer does not start on " << gl->rendererName() << ": " << error
                    << "\n";
                // The run is marked as failed but goes on: the scene still loads and shuts down,
                // with a frame limit of 0.
                code = kRunFailed;
            }
        } else if (options.renderer == Options::Renderer::OnRequest) {
            // Started when first asked for; without it the run goes on headless, which is not a failure.
            RenderSystem::Of(engine).rendererProvider = [&](std::string_view who) {
                std::string error;
                // If an earlier request made a context but the renderer did not install, a further
                // request uses that context again.
                if (!gl) gl = EglContext::Create(error);
                if (!gl) {
                    error = "cannot start OpenGL through EGL: " + error;
                } else if ((renderer = GlRenderBackend::Install(engine, error)) == nullptr) {
                    error = "its programs do not build on " + gl->rendererName() + ": " + error;
                } else {
                    Log::Info("Drawing with the OpenGL renderer on " + gl->rendererName() + ", as " +
                              std::string(who) + " asked");
                    return;
                }
                Log::Warning(
                    std::string(who) + " asked for the OpenGL renderer, which cannot start (" + error +
                    "); the run goes on headless, so pictures show only the cameras' background colour");
            };
        }
        try {
            // Set up before the scene loads, so that whatever the scene does while loading already
            // meets this profile.
            if (!options.adsProfile.empty()) AdSandbox::Configure(engine, adsProfile);
            if (options.audioLog) EngineReport::LogAudio(engine);
            ScriptRunner runner(script, out);  // before the scene, so that `expect log` sees its lines
            engine.LoadSceneNow(options.scene);
            // Without --frames or --seconds a run lasts as long as its driver's play-through needs; without
            // the renderer that was asked for, no frame runs.
            const double seconds = options.seconds                  ? *options.seconds
                                   : driver && driver->RunSeconds() ? *driver->RunSeconds()
                                                                    : kDefaultSeconds;
            // Adding 0.5 before the cast rounds to the nearest frame: 30 s at 1/60 s gives 1800.
            // The cap is applied while the value is still a double, because casting one too large
            // for long long is undefined.
            long long limit = options.frames
                                  ? *options.frames
                                  : static_cast<long long>(std::min(seconds / options.dt + 0.5,
                                                                    static_cast<double>(kMaxFrames)));
            if (glFromStart && !renderer) limit = 0;
            // Quit is looked at between frames, so the frame that asks for it is still counted
            // and, when due, saved.
            while (frames < limit && !engine.application.quitRequested()) {
                // A failed script line does not stop the loop; the later lines still get their
                // turn.
                if (!runner.BeforeFrame(engine)) code = kRunFailed;
                if (driver) driver->BeforeFrame(engine);
                engine.Step(options.dt);
                ++frames;
                // With renderEvery 10, the 10th, 20th and 30th frames are saved. The overlay is
                // drawn just for these.
                if (renderer && options.renderEvery > 0 && frames % options.renderEvery == 0) {
                    renderer->DrawOverlay();
                    char name[32];
                    // Padded to six digits, so names sort in frame order up to 999999; frame 30
                    // becomes frame-000030.png.
                    std::snprintf(name, sizeof name, "frame-%06lld.png", engine.time.frameCount);
                    if (!WriteScreenPng(engine, options.framesDir / name)) code = kRunFailed;
                }
            }
            Log::Info("Run ended after " + std::to_string(frames) + " frames");
            // Needs the live scene, because checks still open are evaluated once more, so it comes
            // before Shutdown.
            if (!runner.Finish(engine)) code = kRunFailed;
            if (options.dumpUiAtEnd) DumpUi(engine, out);
            engine.Shutdown();
            if (driver) driver->AfterRun(engine);
            // Read after Shutdown and AfterRun, so uncaught errors counted during either also fail
            // the run.
            if (engine.uncaughtErrors() > 0) code = kRunFailed;
            if (options.dumpPrefs) EngineReport::DumpPrefs(engine, out);
            runner.PrintSummary();  // the run's last line
        } catch (const std::exception& e) {
            // An exception skips the rest of the block, the script's summary included, but not the
            // cleanup below.
            Log::Error(std::string("the run failed: ") + e.what());
            code = kRunFailed;
        }
    }
    // The engine is gone by now, so anything it logged while being destroyed still had the
    // transcript.
    Log::SetTranscript(nullptr);
    ComponentType::ClearAllOverrides();
    out.flush();
    return code;
}

}  // namespace rc

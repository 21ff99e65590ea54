// The browser page's program: reads the page's address, brings the stored data back from the page's storage,
// then plays the scene on the browser's animation frames.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStorage.h"
#include "scenes/GameScenes.h"
#include "web/WebRuntime.h"

// clang-format off
EM_JS(void, rc_web_publish, (const char* state, double frames, bool persistent, const char* problem,
                             double lastSyncMs, int exitCode), {
    var rc = window.rocketcity;
    rc.state = UTF8ToString(state);
    rc.frames = frames;
    rc.storage = persistent ? "indexeddb" : "memory";
    rc.storageProblem = UTF8ToString(problem);
    if (lastSyncMs >= 0) rc.lastSyncMs = lastSyncMs;
    if (exitCode >= 0) rc.exitCode = exitCode;
});

// A separate setter for Fail, because PublishState passes -1 unless a runtime exists and has
// ended, and rc_web_publish leaves exitCode alone for a negative value.
EM_JS(void, rc_web_set_exit_code, (int code), { window.rocketcity.exitCode = code; });

EM_JS(void, rc_web_first_frame, (), { window.rocketcity.firstFrameMs = performance.now(); });
// clang-format on

namespace {

std::unique_ptr<rc::WebRuntime> runtime;
rc::WebRuntime::Options options;
// Owns the text behind the pointer handed to the page. All the exports share it, so a pointer is
// good only until the next call and the caller must copy the text first.
std::string answer;  // what the last call from the page's script returns

// The last published state, kept so that the storage listener can publish again without changing
// it. Only the pointer is stored, so pass string literals.
const char* shownState = "loading";

void PublishState(const char* state) {
    shownState = state;
    rc_web_publish(state, static_cast<double>(runtime ? runtime->frames() : 0), rc::WebStorage::persistent(),
                   rc::WebStorage::problem().c_str(), rc::WebStorage::lastSyncMs(),
                   runtime && runtime->ended() ? runtime->exitCode() : -1);
}

void Fail(const std::string& why) {
    rc::Log::Error("the game cannot start: " + why);
    std::cout << "rocketcity: exit 1" << std::endl;
    rc::WebPage::ShowNotice("The game cannot start: " + why);
    PublishState("failed");
    rc_web_set_exit_code(1);
}

// The first-frame mark waits for frames() to pass zero, since an animation frame may come before
// any step has been counted. The runtime outlives the cancelled loop, so the exports still answer
// after the end.
void Frame() {
    static bool drawn = false;
    const bool going = runtime->Frame();
    if (!drawn && runtime->frames() > 0) {
        drawn = true;
        rc_web_first_frame();
    }
    PublishState(going ? "running" : "ended");
    if (!going) emscripten_cancel_main_loop();
}

// Handed to Mount as its callback. Storage that does not persist only raises a notice, while a
// failed runtime start returns before the loop is set.
void Start() {
    if (!rc::WebStorage::persistent())
        rc::WebPage::ShowNotice("Progress is not kept in this browser: " + rc::WebStorage::problem() +
                                ". The game plays on.");
    runtime = std::make_unique<rc::WebRuntime>(options, rc::GameScenes());
    if (std::string error; !runtime->Start(error)) {
        Fail(error);
        return;
    }
    PublishState("running");
    // A rate of 0 means the browser's own animation frames, and the last 0 lets this call return
    // instead of simulating an endless loop.
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* rc_web_dump_ui() {
    answer = runtime ? runtime->DumpUi() : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rc_web_inspect(const char* name) {
    // A null name must be caught here, because building a std::string from null is undefined.
    answer = runtime && name ? runtime->Inspect(name) : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rc_web_prefs() {
    answer = runtime ? runtime->Prefs() : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rc_web_widgets() {
    // Before the runtime exists the answer is still valid JSON, an empty array here and an empty
    // object for the frame statistics.
    answer = runtime ? runtime->WidgetsJson() : "[]";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rc_web_frame_stats(int reset) {
    answer = runtime ? runtime->FrameStatsJson(reset != 0) : "{}";
    return answer.c_str();
}

}  // extern "C"

int main() {
    rc::RegisterGameComponentTypes();
    rc::Log::SetTranscript(&std::cout, rc::LogLevel::Info);
    PublishState("loading");
    // Write-backs complete after the loop may have stopped: each one updates what the page shows.
    rc::WebStorage::SetListener([] { PublishState(shownState); });
    std::string error;
    // A bad address stops the program before storage is mounted. Even then main returns 0, and the
    // failure's exit code 1 goes to the transcript and the page instead.
    if (!rc::WebRuntime::ParseOptions(rc::WebPage::QueryParameters(), rc::GameScenes(), options, error)) {
        Fail(error);
        return 0;
    }
    rc::WebStorage::Mount(rc::WebRuntime::kDataFolder, Start);
    return 0;
}

#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

namespace rc {

namespace {

struct State {
    std::string folder;
    std::function<void()> ready;
    std::function<void()> listener;
    bool mounted = false;     // read back from IndexedDB at the start
    bool persistent = false;  // and every write-back since has gone through
    bool syncing = false;
    bool again = false;  // an urgent write-back asked for while one was under way: it follows that one
    double startedMs = 0;
    double lastSyncMs = -1;
    std::string problem;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

}  // namespace rc

extern "C" {

EMSCRIPTEN_KEEPALIVE void rc_web_storage_completed(int reading, int ok, const char* message, double nowMs) {
    rc::WebStorage::Completed(reading != 0, ok != 0, message ? message : "", nowMs);
}

EMSCRIPTEN_KEEPALIVE void rc_web_storage_flush(double nowMs) {
    rc::WebStorage::Tick(nowMs, true);
}

}  // extern "C"

// clang-format off
EM_JS(void, rc_web_storage_mount, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    function done(ok, message) {
        var text = allocateUTF8(message || "");
        _rc_web_storage_completed(1, ok ? 1 : 0, text, performance.now());
        _free(text);
    }
    try { FS.mkdir(folder); } catch (e) {}
    var idb = null;
    try { idb = typeof indexedDB !== "undefined" ? indexedDB : null; } catch (e) {}
    if (!idb) {
        done(false, "this browser keeps no storage for the page (IndexedDB is not available)");
        return;
    }
    try {
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        done(false, "the page storage cannot be opened (" + e + ")");
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) {
            // Play on in memory: a private window or a blocked database refuses here.
            try { FS.unmount(folder); FS.mkdir(folder); } catch (e) {}
            done(false, "the page storage cannot be read (" + (error.message || error) + ")");
        } else {
            done(true, "");
        }
    });
    // Closing or leaving the page writes back at once (unless a write-back is under way already).
    window.addEventListener("pagehide", function() { _rc_web_storage_flush(performance.now()); });
});

EM_JS(void, rc_web_storage_write_back, (), {
    FS.syncfs(false, function(error) {
        var message = "";
        if (error) {
            message = (error.name === "QuotaExceededError" || /quota/i.test(String(error.message)))
                ? "the page storage is full"
                : "the page storage refused a write (" + (error.message || error) + ")";
        }
        var text = allocateUTF8(message);
        _rc_web_storage_completed(0, error ? 0 : 1, text, performance.now());
        _free(text);
    });
});
// clang-format on

namespace rc {

void WebStorage::SetListener(std::function<void()> listener) {
    TheState().listener = std::move(listener);
}

void WebStorage::Mount(const std::string& folder, std::function<void()> ready) {
    State& s = TheState();
    s.folder = folder;
    s.ready = std::move(ready);
    rc_web_storage_mount(folder.c_str());
}

bool WebStorage::persistent() {
    return TheState().persistent;
}

const std::string& WebStorage::problem() {
    return TheState().problem;
}

double WebStorage::lastSyncMs() {
    return TheState().lastSyncMs;
}

void WebStorage::Tick(double nowMs, bool urgent) {
    State& s = TheState();
    if (!s.mounted) return;
    if (s.syncing) {
        // What changed after the running write-back started must still go out.
        s.again = s.again || urgent;
        return;
    }
    // After a refused write the next try waits longer: a full quota rarely frees itself at once.
    const double wait = (s.persistent ? kSyncSeconds : kRetrySeconds) * 1000;
    if (!urgent && nowMs - s.startedMs < wait) return;
    s.syncing = true;
    s.startedMs = nowMs;
    rc_web_storage_write_back();
}

void WebStorage::Completed(bool reading, bool ok, const std::string& message, double nowMs) {
    State& s = TheState();
    if (reading) {
        s.mounted = ok;
        s.persistent = ok;
        s.problem = ok ? "" : message;
        s.lastSyncMs = ok ? nowMs : -1;
        if (s.listener) s.listener();
        if (auto ready = std::exchange(s.ready, {})) ready();
        return;
    }
    s.syncing = false;
    if (ok) {
        s.lastSyncMs = nowMs;
        s.persistent = true;
        s.problem.clear();
    } else {
        // A failed write-back leaves the folder as it is in memory; the game goes on, and says so.
        s.persistent = false;
        s.problem = message;
    }
    if (s.listener) s.listener();
    if (std::exchange(s.again, false)) Tick(nowMs, true);
}

}  // namespace rc

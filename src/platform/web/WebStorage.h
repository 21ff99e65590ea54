#pragma once

#include <functional>
#include <string>

namespace rc {

// The data folder in the browser: Emscripten's in-memory file system mirrored into the page's IndexedDB,
// so what the game stores (the preference database) survives a reload. The folder is filled from IndexedDB
// once before the game starts; after that every change is written back within kSyncSeconds, and at once
// when the page is hidden or closed. Without IndexedDB (a private window, storage turned off, a full quota)
// the game plays on with the folder in memory only, and `problem` says why.
class WebStorage {
public:
    static constexpr double kSyncSeconds = 0.5;
    static constexpr double kRetrySeconds = 5;

    // Mounts the folder and reads it back; `ready` runs once that is done (or has failed), from the
    // browser's event loop.
    static void Mount(const std::string& folder, std::function<void()> ready);

    // True while what the game stores reaches IndexedDB.
    static bool persistent();
    static const std::string& problem();
    // performance.now() when the last write-back completed, or a negative number before the first.
    static double lastSyncMs();

    // Starts a write-back when one is due (nowMs: performance.now()); `urgent` starts it now, or right after
    // the one under way, which may have started before the latest change.
    static void Tick(double nowMs, bool urgent = false);

    // Runs after every read or write-back has completed (the page mirrors the storage's state).
    static void SetListener(std::function<void()> listener);

    // Called by the page's script (exported): the outcome of a read or write-back.
    static void Completed(bool reading, bool ok, const std::string& message, double nowMs);
};

}  // namespace rc

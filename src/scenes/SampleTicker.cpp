/*
 * Logs what the sample is doing, from a routine that Start launches and from a key check in
 * Update. The tick count lasts for one run and is reported at quit, while the run count is kept in
 * the preferences. The truck and spinner references may be empty, and both are tested before use.
 */
#include "scenes/SampleTicker.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/InputState.h"
#include "platform/services/PreferenceStore.h"
#include "platform/vehicle/EngineAudio.h"

namespace rc {

void SampleTicker::Settings(SettingList<SampleTicker>& s) {
    s.Add("interval", &SampleTicker::interval)
        .Add("spinner", &SampleTicker::spinner)
        .Add("truck", &SampleTicker::truck);
}

void SampleTicker::Start() {
    const int runs = prefs().GetInt("sample_runs", 0) + 1;
    prefs().SetInt("sample_runs", runs);
    Log::Info("Sample run " + std::to_string(runs));
    StartRoutine("Tick", Tick());
}

Routine SampleTicker::Tick() {
    while (true) {
        // The wait comes first, so the first tick is logged one interval after the start. The
        // interval is read anew on each round.
        co_await WaitForSeconds(interval);
        ++ticks_;
        if (!truck) {
            Log::Info("Tick " + std::to_string(ticks_));
            continue;
        }
        const EngineAudio* audio = truck->GetComponent<EngineAudio>();
        char text[96];
        // Gears count from 0 in EngineAudio and from 1 in the log; a logged 0 means that the truck
        // has no EngineAudio.
        std::snprintf(text, sizeof text, "Tick %d: truck at %.1f km/h in gear %d", ticks_, truck->speed(),
                      audio ? audio->gear() + 1 : 0);
        Log::Info(text);
    }
}

void SampleTicker::Update() {
    if (!input().GetKeyDown("Space") || !spinner) return;
    char text[64];
    std::snprintf(text, sizeof text, "Spinner heading %.1f degrees", spinner->eulerAngles().y);
    Log::Info(text);
}

void SampleTicker::OnApplicationQuit() {
    Log::Info("Sample ticked " + std::to_string(ticks_) + " times");
}

}  // namespace rc

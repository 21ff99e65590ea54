#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace rc {

// The date and time the game sees. By default it follows the machine's clock, read once per frame; started
// from a given moment it runs with the runtime's frames instead (one frame step of real time per frame), so
// that tests and replays see the same times on every run. Either way it can be moved forward, to cross an
// hour of a cool-down without waiting for it. It keeps to the years 1 to 9999 (DateTime::InRange): running
// with the frames it stands still at the end of that range, and it refuses to be moved out of it.
class Clock {
public:
    Clock();

    // This frame's moment in the local zone.
    DateTime Now() const { return DateTime::FromUtc(UtcTicks()); }
    int64_t UtcTicks() const;

    // From now on the clock starts at `utcTicks` and runs with the frames.
    void Start(int64_t utcTicks);
    // Moves the clock by `seconds` (back when negative); false, and the clock unmoved, when that would leave
    // the years 1 to 9999 or `seconds` is not finite.
    bool Advance(double seconds);
    bool followsMachine() const { return followsMachine_; }

    // Called by the engine at the start of every frame step.
    void BeginFrame(double unscaledDeltaTime);

    // Reads a moment: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the
    // T), in local time, or followed by "Z" or an offset "+HH:MM" / "-HH:MM". nullopt, with the reason in
    // `error`, when the text is not such a moment.
    static std::optional<int64_t> ParseMoment(std::string_view text, std::string& error);
    static int64_t MachineUtcTicks();

private:
    int64_t RawTicks() const;

    bool followsMachine_ = true;
    int64_t base_ = 0;      // the machine's moment of this frame, or the start moment
    double elapsed_ = 0;    // real seconds run since the start moment
    int64_t advanced_ = 0;  // ticks moved by Advance
};

}  // namespace rc

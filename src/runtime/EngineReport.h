#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace rc {

class Engine;

// What a run shows of the engine when asked, the same in every front end (the command, the browser page):
// objects with their settings and read-only properties, the scene's render settings, its sounds, its ad
// banners and terrain heights, what the player sees, the stored preferences; and the component overrides
// that `--set` and the page's options register. Each report is written as text, or as one JSON object a line
// (by default the format of the transcript).
class EngineReport {
public:
    // Prints what `query` names:
    //   PATH               every object on the path (ObjectQuery: "Can", "Station/Cans/Can", "Can#2"),
    //                      numbered, with a count, each with its components, their settings ("name = value")
    //                      and read-only properties ("name: value")
    //   RenderSettings     fog, ambient light and sky
    //   AudioMixer         every sound playing: its source's path, clip, main clip or one-shot, time, volume
    //   AdSandbox          the ad SDK: initialised, a full-screen advert showing, each banner's visibility,
    //                      position and background
    //   Terrain at X Z     every terrain's surface height under the world position (X, Z)
    // The query words win over objects of the same name, which "NAME#1" reaches. Nothing on the path, or a
    // query that CheckQuery refuses, is a warning.
    static void Inspect(const Engine& engine, const std::string& query, std::ostream& out,
                        TranscriptFormat format = Log::transcriptFormat());
    // False with the reason for a query that can never be answered ("Terrain at" without two finite
    // numbers, an empty path), so that a script can refuse it before any frame runs.
    static bool CheckQuery(const std::string& query, std::string& error);
    // A fact of a query word that a script's `expect` reads, "QUERY.member" split at the last dot:
    //   RenderSettings.M      M: fog, fogColor, fogDensity, fogMode, fogStartDistance, fogEndDistance,
    //                         ambientLight, skybox
    //   AdSandbox.M           M: present, initialized, fullscreenShowing, banners (how many)
    //   AdSandbox.banner.M    (the first banner; AdSandbox.banner#N.M the N-th) M: visible, position,
    //                         background
    //   AudioMixer.voices     how many sounds play
    //   AudioMixer on PATH.M  the sounds whose sources are on objects of PATH; M: voices (how many), clip
    //                         (the first one's clip, "None" when none plays), clips (every clip, in order,
    //                         joined by ", "), oneShot, time, volume
    //   Terrain at X Z.M      the first terrain under the world position (X, Z); M: height, worldY, onMap
    // Each value is written as inspect writes it (true/false, numbers, colours as (r, g, b, a)).
    struct Fact {
        std::string query, member;
    };
    // False when `text` does not start with a query word.
    static bool SplitFact(std::string_view text, Fact& out);
    // False with the reason for a fact that no run can answer (an unknown member, a bad banner number or
    // terrain position, an empty path). NormaliseFact gives `value` as the fact reads, or nullopt when it is
    // no value of the member (true or false for a yes-no member, a number for a numeric one; with `numeric`,
    // for an ordering comparison, only a numeric member's number is one).
    static bool CheckFact(const Fact& fact, std::string& error);
    static std::optional<std::string> NormaliseFact(const Fact& fact, std::string_view value, bool numeric);
    // The fact's value now; nullopt with what was found instead in `why` (no such banner, no terrain).
    static std::optional<std::string> ReadFact(const Engine& engine, const Fact& fact, std::string& why);

    // Prints what the player sees: every widget on an active object in hierarchy order (roots in creation
    // order, each tree depth first) as "PATH [KIND] CONTENT enabled|disabled", then the controls of the
    // immediate-mode interface's last repaint pass as "gui: ..." lines.
    static void DumpUi(const Engine& engine, std::ostream& out,
                       TranscriptFormat format = Log::transcriptFormat());
    // Prints every preference as "key = value", in key order.
    static void DumpPrefs(Engine& engine, std::ostream& out,
                          TranscriptFormat format = Log::transcriptFormat());

    // Logs each clip that starts or stops on the engine's audio mixer from now on (one-shots included), with
    // its source's object path, the clip's name and the volume, as transcript lines.
    static void LogAudio(Engine& engine);

    // Registers "Type.field=value" overrides of component classes; false with the reason at the first bad
    // one (none stays registered then).
    static bool ApplySets(const std::vector<std::string>& sets, std::string& error);
};

}  // namespace rc

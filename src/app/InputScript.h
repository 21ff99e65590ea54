#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

// A scripted input file: timed lines that feed the runtime as a player would.
//   at 2.5            the following lines happen 2.5 s (real time) into the run
//   wait 10           the following lines happen 10 s later than the previous ones
//   key down E        key up E
//   button down left  button up right   (left, right, middle or 0, 1, 2)
//   pointer 640 400   (pixels, y up from the bottom-left)
//   axis Vertical 1   (the axis name may contain spaces: axis Mouse X 0.5)
//   click NAME        clicks the interface button on the object NAME
//   press NAME        holds down the hold-button on the object NAME (an on-screen pedal)
//   release NAME      lets it go again
//   dump-ui           prints every active widget and the last interface pass
//   inspect QUERY     prints every object on a path with its settings and properties, or what a query
//                     word names (RenderSettings, AudioMixer, AdSandbox, Terrain at X Z): EngineReport
//   clock forward S   moves the game's date and time S seconds on (an hour: clock forward 3600)
// Acting on the scene (PATH: an object path, see ObjectQuery; each verb acts on every match):
//   set PATH.Component.field = VALUE   set Type.field = VALUE (every live component of the class)
//   call PATH.Component.Operation ARG...   (an argument with spaces in double quotes, or in (..) / [..])
//   enable PATH   disable PATH   enable PATH.Component   disable PATH.Component
//   destroy PATH          instantiate TEMPLATE [at X Y Z]
// Asserting (a failed one fails the run; the run ends with "N passed, N failed"):
//   expect PATH.Component.member OP VALUE   (a setting or a read-only property; OP: == != < <= > >=, or ~=
//                                           VALUE within TOLERANCE)
//   expect PATH.Object.member OP VALUE      (the object itself: name, path, tag, layer, active (in the
//                                           hierarchy), activeSelf, activeInHierarchy; unless a component
//                                           class is named Object)
//   expect QUERY.fact OP VALUE              (what a query word shows: RenderSettings.fogDensity,
//                                           AdSandbox.banner.visible, "AudioMixer on Shop.clip",
//                                           "Terrain at 10 10.height": EngineReport::Fact)
//   expect count(PATH) OP N                 expect log "TEXT"  (a log line so far holds TEXT; 'TEXT' in
//                                           single quotes for a text with double quotes)
//   expect log "A" "B"...                   (lines that hold A, then B, ... in this order)
//   expect count(log "TEXT") OP N           (how many log lines so far hold TEXT)
//   wait until CONDITION [timeout S]        (the script's later lines wait until it holds; S default 10)
// Blank lines and lines starting with # are ignored.

// A condition of `expect` and `wait until`.
struct ScriptCondition {
    enum class Subject { Member, Object, Fact, Count, Log, LogCount };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };
    Subject subject = Subject::Member;
    Op op = Op::Eq;
    // The member's object and class ("Object" for the object's own facts); the path alone for count(); a
    // query word's fact: its query in path (EngineReport::Fact).
    std::string path, component, member;
    std::string expected;  // the value, as the member prints it
    // log: the texts that lines hold, each on a later line than the one before; count(log ...): one text.
    std::vector<std::string> logTexts;
    double number = 0;     // the value as a number, for the numeric comparisons
    double tolerance = 0;  // ~=
    std::string text;      // the condition as written, for messages
};

struct ScriptLine {
    enum class Kind {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        Pointer,
        Axis,
        Click,
        Press,
        Release,
        DumpUi,
        Inspect,
        ClockForward,
        Set,
        SetEveryOfType,
        Call,
        EnableObject,
        DisableObject,
        EnableComponent,
        DisableComponent,
        Destroy,
        Instantiate,
        Expect,
        WaitUntil
    };
    double at = 0;
    int lineNumber = 0;
    Kind kind = Kind::KeyDown;
    std::string name;  // key, axis, object
    int button = 0;
    float x = 0, y = 0;                    // pointer, or the axis value in x
    double seconds = 0;                    // clock forward; wait until's timeout
    std::string component, member, value;  // set, call, enable and disable of a component
    std::vector<std::string> words;        // call's arguments
    bool placed = false;                   // instantiate ... at X Y Z, the point in x, y and z
    float z = 0;
    ScriptCondition condition;  // expect, wait until
};

class InputScript {
public:
    // A script is a regular file of at most this many bytes.
    static constexpr std::uintmax_t kMaxBytes = 4 * 1024 * 1024;
    // Times in a script ('at', 'wait') reach at most this many seconds, the longest run.
    static constexpr double kMaxSeconds = 1e9;
    // How long `wait until` waits when its line names no timeout.
    static constexpr double kDefaultWaitSeconds = 10;

    // False with "FILE:LINE: message" in `error` for the first bad line (a component class, setting or
    // operation that no registered class has counts as bad), or with "FILE: message" for a file
    // that is missing, unreadable, not a regular file or larger than kMaxBytes. Bytes of the script that a
    // message shows are escaped (\n, \xNN).
    static bool Load(const std::filesystem::path& file, InputScript& out, std::string& error);
    static bool Parse(std::string_view text, std::string_view fileName, InputScript& out, std::string& error);

    const std::vector<ScriptLine>& Lines() const { return lines_; }
    const std::string& FileName() const { return fileName_; }
    // Whether any line is an expect or a wait until (the run then ends with a summary).
    bool HasExpectations() const;
    // Whether any condition looks in the log.
    bool ReadsLog() const;

private:
    std::vector<ScriptLine> lines_;
    std::string fileName_;
};

}  // namespace rc

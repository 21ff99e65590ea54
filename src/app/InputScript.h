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
//   inspect NAME      prints NAME's components with their settings
//   clock forward S   moves the game's date and time S seconds on (an hour: clock forward 3600)
// Blank lines and lines starting with # are ignored.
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
        ClockForward
    };
    double at = 0;
    int lineNumber = 0;
    Kind kind = Kind::KeyDown;
    std::string name;  // key, axis, object
    int button = 0;
    float x = 0, y = 0;  // pointer, or the axis value in x
    double seconds = 0;  // clock forward
};

class InputScript {
public:
    // A script is a regular file of at most this many bytes.
    static constexpr std::uintmax_t kMaxBytes = 4 * 1024 * 1024;
    // Times in a script ('at', 'wait') reach at most this many seconds, the longest run.
    static constexpr double kMaxSeconds = 1e9;

    // False with "FILE:LINE: message" in `error` for the first bad line, or with "FILE: message" for a file
    // that is missing, unreadable, not a regular file or larger than kMaxBytes. Bytes of the script that a
    // message shows are escaped (\n, \xNN).
    static bool Load(const std::filesystem::path& file, InputScript& out, std::string& error);
    static bool Parse(std::string_view text, std::string_view fileName, InputScript& out, std::string& error);

    const std::vector<ScriptLine>& Lines() const { return lines_; }

private:
    std::vector<ScriptLine> lines_;
};

}  // namespace rc

#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class LogLevel { Info, Warning, Error };

// How the transcript is written: lines of text, or one JSON object a line for tools.
enum class TranscriptFormat { Text, Json };

// One line of the log as captured by tests.
struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's log. Lines go to the transcript stream (if one is set) as
// "[t=12.34 f=740] warning: text", or in the JSON format as
// {"t":12.34,"f":740,"level":"warning","text":"text"}, and to every installed capture.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text) { Write(level, text, {}); }
    // A line that also carries its facts for tools: `jsonFields` are JSON members
    // (`"clip":"Tick","volume":1`) that the JSON format adds after the text; the text format and captures
    // show the text alone.
    static void Write(LogLevel level, std::string_view text, std::string_view jsonFields);

    // The transcript stream; nullptr turns it off. minLevel drops quieter lines from the transcript
    // (captures always see every line).
    static void SetTranscript(std::ostream* out, LogLevel minLevel = LogLevel::Info,
                              TranscriptFormat format = TranscriptFormat::Text);
    static TranscriptFormat transcriptFormat();
    // The clock that stamps transcript lines: seconds and frame count. Without one, lines show 0.
    static void SetClock(std::function<std::pair<double, long long>()> clock);

    static std::string_view LevelName(LogLevel level);
    static std::string FormatLine(double seconds, long long frame, LogLevel level, std::string_view text);
    static std::string FormatJsonLine(double seconds, long long frame, LogLevel level, std::string_view text,
                                      std::string_view jsonFields = {});

private:
    friend class LogCapture;
};

// Records every log line while it lives; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    // Whether a line of that level holds `part` anywhere in its text.
    bool Mentions(LogLevel level, std::string_view part) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace rc

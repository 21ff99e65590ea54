/*
 * Sends each log line to the live captures and, if one is set, to a transcript stream as plain
 * text or JSON. One process-wide state holds the stream, its level and format, the clock and the
 * list of captures. A capture enters that list when constructed and leaves it when destroyed, and
 * tests its own stored lines when queried. The stream is held by plain pointer, so it must outlive
 * its use or be replaced through SetTranscript first.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/core/JsonText.h"

namespace rc {

namespace {

struct LogState {
    std::ostream* transcript = nullptr;
    LogLevel minLevel = LogLevel::Info;
    TranscriptFormat format = TranscriptFormat::Text;
    std::function<std::pair<double, long long>()> clock;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Built on first use, so logging from another file's static initialiser still finds a
    // constructed state.
    static LogState state;
    return state;
}

}  // namespace

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // A value that matches no case reads as "info", so a line still gets a level name.
    return "info";
}

std::string Log::FormatLine(double seconds, long long frame, LogLevel level, std::string_view text) {
    char stamp[64];
    // Time has two decimals: 1.5 s in frame 90 with a warning "low" gives "[t=1.50 f=90] warning:
    // low".
    std::snprintf(stamp, sizeof stamp, "[t=%.2f f=%lld] ", seconds, frame);
    std::string line = stamp;
    line += LevelName(level);
    line += ": ";
    line += text;
    return line;
}

std::string Log::FormatJsonLine(double seconds, long long frame, LogLevel level, std::string_view text,
                                std::string_view jsonFields) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "{\"t\":%.2f,\"f\":%lld,\"level\":", seconds, frame);
    std::string line = stamp;
    line += JsonText::Quoted(LevelName(level));
    line += ",\"text\":";
    line += JsonText::Quoted(text);
    // The fields go in unescaped after a comma, so the caller must pass finished JSON members such
    // as "id":7, without braces or a leading comma.
    if (!jsonFields.empty()) {
        line += ',';
        line += jsonFields;
    }
    line += '}';
    return line;
}

void Log::Write(LogLevel level, std::string_view text, std::string_view jsonFields) {
    LogState& s = State();
    // Captures come before the level check and need no transcript, so they also receive lines the
    // transcript leaves out.
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    if (s.transcript && static_cast<int>(level) >= static_cast<int>(s.minLevel)) {
        // The clock is asked only when a line is really written; without one the stamp is time 0,
        // frame 0.
        auto [seconds, frame] = s.clock ? s.clock() : std::pair<double, long long>{0.0, 0};
        *s.transcript << (s.format == TranscriptFormat::Json
                              ? FormatJsonLine(seconds, frame, level, text, jsonFields)
                              : FormatLine(seconds, frame, level, text))
                      << '\n';
    }
}

void Log::SetTranscript(std::ostream* out, LogLevel minLevel, TranscriptFormat format) {
    // A null `out` ends the transcript, while captures go on collecting.
    State().transcript = out;
    State().minLevel = minLevel;
    State().format = format;
}

TranscriptFormat Log::transcriptFormat() {
    return State().format;
}

void Log::SetClock(std::function<std::pair<double, long long>()> clock) {
    State().clock = std::move(clock);
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Write goes through these raw pointers, so the entry must go before the object does.
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::Mentions(LogLevel level, std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        // A part of the text is enough here, whereas Contains wants the whole line; an empty
        // `part` matches any line of that level.
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace rc

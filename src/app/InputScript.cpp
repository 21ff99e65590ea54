#include "app/InputScript.h"

#include <fstream>

#include "platform/core/SettingText.h"
#include "platform/services/InputState.h"

namespace rc {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseButton(std::string_view w, int& button) {
    if (w == "left" || w == "0")
        button = 0;
    else if (w == "right" || w == "1")
        button = 1;
    else if (w == "middle" || w == "2")
        button = 2;
    else
        return false;
    return true;
}

std::string Rest(const std::vector<std::string_view>& words, std::size_t from, std::size_t toExclusive) {
    std::string out;
    for (std::size_t i = from; i < toExclusive; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

}  // namespace

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string& error) {
    const std::string name = setting_text::Escaped(file.string());
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = name + ": the input script is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = name + ": cannot read the input script";
        return false;
    }
    // Read one byte past the bound, so that a file that grew since its size was asked for is caught too.
    std::string text(static_cast<std::size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = name + ": cannot read the input script";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = name + ": the input script is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    return Parse(text, file.string(), out, error);
}

bool InputScript::Parse(std::string_view text, std::string_view fileName, InputScript& out,
                        std::string& error) {
    out.lines_.clear();
    double at = 0;
    int number = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = Words(line);
        if (words.empty() || words[0].front() == '#') continue;

        auto fail = [&](const std::string& message) {
            error =
                setting_text::Escaped(std::string(fileName) + ":" + std::to_string(number) + ": " + message);
            return false;
        };
        ScriptLine s;
        s.lineNumber = number;
        const std::string_view verb = words[0];
        double seconds;
        if (verb == "at" || verb == "wait") {
            if (words.size() != 2 || !setting_text::ParseFloat(words[1], seconds) || seconds < 0)
                return fail("'" + std::string(verb) + "' takes one number of seconds, 0 or more");
            if (verb == "at" && seconds + 1e-9 < at)
                return fail("'at " + std::string(words[1]) + "' goes back in time (the script is at " +
                            setting_text::FormatFloat(at) + " s)");
            const double next = verb == "at" ? seconds : at + seconds;
            if (next > kMaxSeconds)
                return fail("'" + std::string(verb) + " " + std::string(words[1]) + "' goes past " +
                            setting_text::FormatFloat(kMaxSeconds) + " s, the longest run");
            at = next;
            continue;
        }
        s.at = at;
        if (verb == "key") {
            if (words.size() != 3 || (words[1] != "down" && words[1] != "up"))
                return fail("expected 'key down NAME' or 'key up NAME'");
            if (!InputState::IsKnownKey(words[2]))
                return fail("unknown key name '" + std::string(words[2]) + "'");
            s.kind = words[1] == "down" ? ScriptLine::Kind::KeyDown : ScriptLine::Kind::KeyUp;
            s.name = std::string(words[2]);
        } else if (verb == "button") {
            if (words.size() != 3 || (words[1] != "down" && words[1] != "up") ||
                !ParseButton(words[2], s.button))
                return fail("expected 'button down|up left|right|middle'");
            s.kind = words[1] == "down" ? ScriptLine::Kind::ButtonDown : ScriptLine::Kind::ButtonUp;
        } else if (verb == "pointer") {
            double x, y;
            if (words.size() != 3 || !setting_text::ParseFloat(words[1], x) ||
                !setting_text::ParseFloat(words[2], y) || !setting_text::FitsFloat(x) ||
                !setting_text::FitsFloat(y))
                return fail("expected 'pointer X Y' in pixels");
            s.kind = ScriptLine::Kind::Pointer;
            s.x = static_cast<float>(x);
            s.y = static_cast<float>(y);
        } else if (verb == "axis") {
            double v;
            if (words.size() < 3 || !setting_text::ParseFloat(words.back(), v) || !setting_text::FitsFloat(v))
                return fail("expected 'axis NAME VALUE'");
            s.kind = ScriptLine::Kind::Axis;
            s.name = Rest(words, 1, words.size() - 1);
            if (!InputState::IsKnownAxis(s.name)) return fail("unknown axis '" + s.name + "'");
            s.x = static_cast<float>(v);
        } else if (verb == "click" || verb == "inspect" || verb == "press" || verb == "release") {
            if (words.size() < 2) return fail("'" + std::string(verb) + "' needs an object name");
            s.kind = verb == "click"     ? ScriptLine::Kind::Click
                     : verb == "press"   ? ScriptLine::Kind::Press
                     : verb == "release" ? ScriptLine::Kind::Release
                                         : ScriptLine::Kind::Inspect;
            s.name = Rest(words, 1, words.size());
        } else if (verb == "clock") {
            if (words.size() != 3 || words[1] != "forward" ||
                !setting_text::ParseFloat(words[2], s.seconds) || !(s.seconds >= 0) || s.seconds > 1e9)
                return fail("expected 'clock forward SECONDS' with 0 or more seconds");
            s.kind = ScriptLine::Kind::ClockForward;
        } else if (verb == "dump-ui") {
            if (words.size() != 1) return fail("'dump-ui' takes no arguments");
            s.kind = ScriptLine::Kind::DumpUi;
        } else {
            return fail("unknown command '" + std::string(verb) + "'");
        }
        out.lines_.push_back(std::move(s));
    }
    return true;
}

}  // namespace rc

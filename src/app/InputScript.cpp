/*
 * Turns the text of an input script into a list of timed ScriptLine records, refusing the whole
 * script at its first bad line. Load reads a file within a size bound and hands its bytes to
 * Parse, which walks the lines with a running time cursor: 'at' and a plain 'wait' move the
 * cursor, and the other commands become a record stamped with it. Object targets, component
 * classes, settings, operations and values are checked here against the registered component
 * types, so those must be registered before a script is parsed. ParseCondition serves both
 * 'expect' and 'wait until', and HasExpectations and ReadsLog answer questions about the finished
 * list.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <fstream>

#include "app/ScriptRunner.h"
#include "platform/core/SettingText.h"
#include "platform/scene/ComponentType.h"
#include "platform/services/InputState.h"
#include "runtime/EngineReport.h"
#include "runtime/ObjectQuery.h"

namespace rc {

namespace {

// Splits on spaces and tabs without regard to quotes or brackets, which is enough for the simple
// commands; those with quoted arguments go through Tokens instead. The views point into `line`, so
// they are valid only as long as the script text is.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // With trailing blanks the word is empty (j == i) and must not be added, or "dump-ui "
        // would count as two words and be refused.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Leaves `button` untouched when the word is not a button, so the caller must test the result
// before using it.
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

// Rebuilds a name that holds spaces from the words [from, toExclusive), with one space between
// them whatever stood in the script. For "axis Mouse X 0.5" the range 1 to 3 gives "Mouse X".
std::string Rest(const std::vector<std::string_view>& words, std::size_t from, std::size_t toExclusive) {
    std::string out;
    for (std::size_t i = from; i < toExclusive; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// Words of an argument list: a double-quoted text (quotes kept) or a (..) / [..] group is one word.
bool Tokens(std::string_view text, std::vector<std::string>& out, std::string& error) {
    // Scans with two states, inside quotes and bracket depth, and ends a word at a blank only when
    // outside both. `count(log "a b") == 2` gives three words: `count(log "a b")`, `==` and `2`.
    // Quotes stay in the word, so a caller that wants the bare text applies Unquoted.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        std::size_t j = i;
        int depth = 0;
        bool quoted = false;
        for (; j < text.size(); ++j) {
            const char c = text[j];
            // Inside quotes only the closing quote matters, so brackets in a quoted text do not
            // change the depth.
            if (quoted) {
                if (c == '"') quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                // A closing bracket without an opening one takes the depth to -1. A blank still
                // ends the word there, as the test is depth <= 0, and the check after the loop
                // then reports it.
                --depth;
            } else if ((c == ' ' || c == '\t') && depth <= 0) {
                break;
            }
        }
        // Tested before the depth, because an open quote swallows the rest of the text, closing
        // brackets included, and would otherwise be reported as a bracket error.
        if (quoted) {
            error = "a double quote is not closed";
            return false;
        }
        if (depth != 0) {
            error = "a bracket is not closed";
            return false;
        }
        out.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return true;
}

// The counterpart of Rest for the owned strings that Tokens produces; [from, to) with single
// spaces between the words.
std::string Join(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

// Needs two characters, so that a lone double quote is not taken as both the opening and the
// closing one.
std::string_view Unquoted(std::string_view t) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

// The class of `component`, or null with the reason.
const ComponentType* ClassNamed(std::string_view component, std::string& error) {
    const ComponentType* type = ComponentType::Find(component);
    if (!type) error = "no component class is named \"" + std::string(component) + "\"";
    return type;
}

// The texts of `"TEXT"...` or `'TEXT'...` (single quotes for a text that holds double quotes), one or more
// with spaces between; false when `quoted` holds anything else.
bool LogTexts(std::string_view quoted, std::vector<std::string>& out) {
    // Each round takes one quoted text off the front. The character that opens a text also closes
    // it and there is no escape, so a text can hold the other kind of quote but not its own. An
    // empty text between two quotes is accepted as an empty string.
    out.clear();
    quoted = setting_text::Trim(quoted);
    while (!quoted.empty()) {
        const char q = quoted.front();
        if (q != '"' && q != '\'') return false;
        const std::size_t close = quoted.find(q, 1);
        if (close == std::string_view::npos) return false;
        out.emplace_back(quoted.substr(1, close - 1));
        quoted = quoted.substr(close + 1);
        // A blank or the end must follow a closing quote, so `"A""B"` is refused rather than read
        // as two texts.
        if (!quoted.empty() && quoted.front() != ' ' && quoted.front() != '\t') return false;
        quoted = setting_text::Trim(quoted);
    }
    return !out.empty();
}

// "PATH.Component.member OP VALUE", "count(PATH) OP N", "count(log \"TEXT\") OP N" or "log \"TEXT\"".
bool ParseCondition(std::string_view text, ScriptCondition& c, std::string& error) {
    // Resets every field first, so that a tolerance or log text from an earlier use of `c` cannot
    // linger.
    c = {};
    c.text = std::string(setting_text::Trim(text));
    // Handled before Tokens, which knows only double quotes: a single-quoted text with one double
    // quote in it would be refused there as unclosed. A log condition also has no operator to look
    // for. A bare "log" gets as far as LogTexts, which fails on the empty list.
    if (c.text == "log" || c.text.starts_with("log ")) {
        if (!LogTexts(std::string_view(c.text).substr(3), c.logTexts)) {
            error = "expected 'log \"TEXT\"...' or 'log \'TEXT\'...'";
            return false;
        }
        c.subject = ScriptCondition::Subject::Log;
        return true;
    }
    std::vector<std::string> t;
    if (!Tokens(text, t, error)) return false;
    if (t.empty()) {
        error = "expected a condition: PATH.Component.member OP VALUE, count(PATH) OP N or log \"TEXT\"";
        return false;
    }
    static const std::pair<const char*, ScriptCondition::Op> kOps[] = {
        {"==", ScriptCondition::Op::Eq},  {"!=", ScriptCondition::Op::Ne}, {"<=", ScriptCondition::Op::Le},
        {">=", ScriptCondition::Op::Ge},  {"<", ScriptCondition::Op::Lt},  {">", ScriptCondition::Op::Gt},
        {"~=", ScriptCondition::Op::Near}};
    // `at` is the index of the operator, with t.size() meaning none found. The search starts at 1
    // so that at least one word is left for the target, and stops at the first operator. "Car
    // Body.Motor.speed >= 3" has its operator at 2, so words 0 and 1 are joined into the target.
    std::size_t at = t.size();
    for (std::size_t i = 1; i < t.size() && at == t.size(); ++i)
        for (const auto& [word, op] : kOps)
            if (t[i] == word) {
                at = i;
                c.op = op;
            }
    // The second test refuses an operator that is the last word; without it t[at + 1] below would
    // read past the end.
    if (at == t.size() || at + 1 >= t.size()) {
        error = "expected 'TARGET OP VALUE' with OP one of == != < <= > >= ~=";
        return false;
    }
    const std::string joined = Join(t, 0, at);
    const std::string lhs(Unquoted(joined));  // a target whose names hold spaces may be quoted
    // `end` is one past the value. For '~=' it is moved back over "within TOLERANCE", so that the
    // one-value check below serves every operator.
    std::size_t end = t.size();
    if (c.op == ScriptCondition::Op::Near) {
        // "~= 5 within 0.1" is exactly four words from the operator on. The size is tested first,
        // as the later tests index up to at + 3.
        if (t.size() != at + 4 || t[at + 2] != "within" ||
            !setting_text::ParseFloat(t[at + 3], c.tolerance) || c.tolerance < 0) {
            error = "expected '~= VALUE within TOLERANCE' with a tolerance of 0 or more";
            return false;
        }
        end = at + 2;
    }
    if (end != at + 2) {
        error = "expected one value after '" + t[at] + "' (a text with spaces in double quotes)";
        return false;
    }
    const std::string& rhs = t[at + 1];
    // Every operator but == and != compares numbers, '~=' included; those two compare against the
    // normalised text in `expected`.
    const bool numeric = c.op != ScriptCondition::Op::Eq && c.op != ScriptCondition::Op::Ne;
    // "count(" and ")" take 7 characters, so a size above 7 means a path that is not empty.
    // "count(A/B)" has 10 characters, and the 3 from index 6 on are "A/B".
    if (lhs.size() > 7 && lhs.starts_with("count(") && lhs.back() == ')') {
        c.subject = ScriptCondition::Subject::Count;
        c.path = lhs.substr(6, lhs.size() - 7);
        if (c.path == "log" || c.path.starts_with("log ")) {
            // Exactly one text is allowed here, unlike a plain log condition, which takes a
            // sequence.
            if (!LogTexts(std::string_view(c.path).substr(3), c.logTexts) || c.logTexts.size() != 1) {
                error = "expected 'count(log \"TEXT\")' or 'count(log \'TEXT\')'";
                return false;
            }
            c.subject = ScriptCondition::Subject::LogCount;
            // Cleared only after LogTexts has copied the text out, since the view passed to it
            // points into c.path.
            c.path.clear();
        }
        long long n = 0;
        if (!setting_text::ParseInteger(rhs, n)) {
            error = "count() compares with a whole number, not \"" + rhs + "\"";
            return false;
        }
        c.number = static_cast<double>(n);
        c.expected = std::to_string(n);
        return true;
    }
    ObjectQuery::Target target;
    const bool split = ObjectQuery::SplitTarget(lhs, target);
    // "Object" stands for the object's own facts only while no component class has that name; a
    // registered class takes precedence.
    const bool objectFacts =
        split && target.component == ScriptRunner::kObjectFacts && !ComponentType::Find(target.component);
    EngineReport::Fact fact;
    // A target that names a real component class, or an object's own facts, wins over a query
    // word. Anything else is tried as a fact before the failed split is reported, so
    // "RenderSettings.fogDensity" need not have the form PATH.Component.member.
    if (!(split && (objectFacts || ComponentType::Find(target.component))) &&
        EngineReport::SplitFact(lhs, fact)) {
        if (!EngineReport::CheckFact(fact, error)) return false;
        c.subject = ScriptCondition::Subject::Fact;
        c.path = fact.query;
        c.member = fact.member;
        // A value must normalise for the fact, and for a numeric operator it must parse as a
        // number as well; the latter also fills c.number.
        const std::optional<std::string> normal = EngineReport::NormaliseFact(fact, rhs, numeric);
        if (!normal || (numeric && !setting_text::ParseFloat(rhs, c.number))) {
            error = "\"" + rhs + "\" is not a value of " + fact.query + "." + fact.member;
            return false;
        }
        c.expected = *normal;
        return true;
    }
    if (!split) {
        error =
            "expected PATH.Component.member, count(PATH) or log before '" + t[at] + "', not \"" + lhs + "\"";
        return false;
    }
    if (objectFacts) {
        c.subject = ScriptCondition::Subject::Object;
        c.path = target.path;
        c.component = target.component;
        c.member = target.member;
        const std::optional<std::string> normal =
            ScriptRunner::NormaliseObjectFact(target.member, rhs, numeric);
        // Checked before `normal` is looked at, so that an unknown fact is reported with the list
        // of facts rather than as a bad value.
        if (!ScriptRunner::IsObjectFact(target.member)) {
            error = "an object has no fact \"" + target.member +
                    "\" (facts: name, path, tag, layer, active, activeSelf, activeInHierarchy)";
            return false;
        }
        if (!normal || (numeric && !setting_text::ParseFloat(rhs, c.number))) {
            error = "\"" + rhs + "\" is not a value of Object." + target.member;
            return false;
        }
        c.expected = *normal;
        return true;
    }
    const ComponentType* type = ClassNamed(target.component, error);
    if (!type) return false;
    // A member that cannot be read is refused while parsing, so a misspelt name shows up before
    // the run rather than as a failed expectation in it.
    if (!ScriptRunner::CanRead(*type, target.member)) {
        error = type->name + " has no setting or property \"" + target.member + "\"";
        return false;
    }
    c.path = target.path;
    c.component = target.component;
    c.member = target.member;
    // Numeric comparisons use c.number, so `expected` keeps the value as written and is not
    // normalised against the member's type.
    if (numeric) {
        if (!setting_text::ParseFloat(rhs, c.number)) {
            error = "'" + t[at] + "' compares numbers, and \"" + rhs + "\" is not one";
            return false;
        }
        c.expected = rhs;
        return true;
    }
    // Equality uses text, so the value is brought to the form for this member here. A value that
    // cannot be brought to that form is an error in the script, not a condition that fails.
    const std::optional<std::string> normal = ScriptRunner::Normalise(*type, target.member, rhs);
    if (!normal) {
        error = "\"" + rhs + "\" is not a value of " + type->name + "." + target.member;
        return false;
    }
    c.expected = *normal;
    return true;
}

}  // namespace

bool InputScript::HasExpectations() const {
    for (const ScriptLine& l : lines_)
        if (l.kind == ScriptLine::Kind::Expect || l.kind == ScriptLine::Kind::WaitUntil) return true;
    return false;
}

// Both log subjects count: the presence of a text and the number of lines that hold it. A new
// subject that looks in the log has to be added here as well.
bool InputScript::ReadsLog() const {
    for (const ScriptLine& l : lines_)
        if ((l.kind == ScriptLine::Kind::Expect || l.kind == ScriptLine::Kind::WaitUntil) &&
            (l.condition.subject == ScriptCondition::Subject::Log ||
             l.condition.subject == ScriptCondition::Subject::LogCount))
            return true;
    return false;
}

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string& error) {
    // Escaped for the messages of this function only; the file itself is opened by its real path.
    const std::string name = setting_text::Escaped(file.string());
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // Tested before opening, because a directory may open without an error and opening a named
    // pipe can block until something writes to it. A missing file is not a regular one either, so
    // exists() keeps it out of this message and leaves it to the next.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = name + ": the input script is not a regular file";
        return false;
    }
    // Binary mode keeps the bytes as they are, so the size bound counts real file bytes; Parse
    // takes off a carriage return at the end of a line itself.
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = name + ": cannot read the input script";
        return false;
    }
    // Read one byte past the bound, so that a file that grew since its size was asked for is caught too.
    std::string text(static_cast<std::size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags in the normal case, so only bad()
    // tells of a real read error here.
    if (in.bad()) {
        error = name + ": cannot read the input script";
        return false;
    }
    // Cuts the buffer to what was read. The buffer has 4194305 bytes, so a file of exactly 4194304
    // passes and one byte more gives a size over the bound.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = name + ": the input script is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // The name goes in unescaped, because `fail` in Parse escapes the whole message, name
    // included.
    return Parse(text, file.string(), out, error);
}

bool InputScript::Parse(std::string_view text, std::string_view fileName, InputScript& out,
                        std::string& error) {
    // `out` is emptied at the start and filled line by line, so after a failure it holds the good
    // lines before the bad one. Use it only when the result is true.
    out.lines_.clear();
    out.fileName_ = std::string(fileName);
    // The time cursor in seconds. Each stored line gets its value at that point, so "at 2.5",
    // "wait 10", "key down E" puts the key at 12.5.
    double at = 0;
    int number = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; the text then becomes empty, which ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank lines and comments are skipped, so that the numbers in messages
        // match the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = Words(line);
        // A '#' starts a comment only as the first character of the first word, though blanks may
        // stand before it. Later in a line it is ordinary text.
        if (words.empty() || words[0].front() == '#') continue;

        // Writes the caller's `error` with the file and line in front and returns false, so that a
        // bad line is left with 'return fail(...)'. The branches below that declare their own
        // `error` collect a bare reason there and pass it through here.
        auto fail = [&](const std::string& message) {
            error =
                setting_text::Escaped(std::string(fileName) + ":" + std::to_string(number) + ": " + message);
            return false;
        };
        ScriptLine s;
        s.lineNumber = number;
        const std::string_view verb = words[0];
        double seconds;
        // "wait until" is kept out of this branch and is the one form of 'wait' that reaches the
        // branch further down; a bare "wait" stays here and is refused for its word count.
        if (verb == "at" || (verb == "wait" && !(words.size() > 1 && words[1] == "until"))) {
            if (words.size() != 2 || !setting_text::ParseFloat(words[1], seconds) || seconds < 0)
                return fail("'" + std::string(verb) + "' takes one number of seconds, 0 or more");
            // The margin absorbs rounding in summed waits: "wait 0.1" and "wait 0.2" bring the
            // cursor to 0.30000000000000004, and a following "at 0.3" must still be accepted. The
            // cursor can thus step back by at most 1e-9 s.
            if (verb == "at" && seconds + 1e-9 < at)
                return fail("'at " + std::string(words[1]) + "' goes back in time (the script is at " +
                            setting_text::FormatFloat(at) + " s)");
            const double next = verb == "at" ? seconds : at + seconds;
            // Tests the resulting time and not the number on the line, so many small waits cannot
            // add up past the bound either.
            if (next > kMaxSeconds)
                return fail("'" + std::string(verb) + " " + std::string(words[1]) + "' goes past " +
                            setting_text::FormatFloat(kMaxSeconds) + " s, the longest run");
            at = next;
            // A change of time leaves no ScriptLine behind; it shows only in the `at` of the lines
            // after it.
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
            // The range is checked before the casts below, since converting a double outside the
            // range of float is undefined.
            if (words.size() != 3 || !setting_text::ParseFloat(words[1], x) ||
                !setting_text::ParseFloat(words[2], y) || !setting_text::FitsFloat(x) ||
                !setting_text::FitsFloat(y))
                return fail("expected 'pointer X Y' in pixels");
            s.kind = ScriptLine::Kind::Pointer;
            s.x = static_cast<float>(x);
            s.y = static_cast<float>(y);
        } else if (verb == "axis") {
            double v;
            // The value is the last word and all words between form the name, which is why more
            // than three words are allowed.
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
            // Written as !(seconds >= 0) so that a NaN is refused too, as any comparison with it
            // is false.
            if (words.size() != 3 || words[1] != "forward" ||
                !setting_text::ParseFloat(words[2], s.seconds) || !(s.seconds >= 0) || s.seconds > 1e9)
                return fail("expected 'clock forward SECONDS' with 0 or more seconds");
            s.kind = ScriptLine::Kind::ClockForward;
        } else if (verb == "set") {
            // Works on the raw line instead of the words, so that spacing inside the value
            // survives. The verb is the first word, so the first "set" in the line is the verb
            // itself.
            const std::string_view rest = setting_text::Trim(line.substr(line.find("set") + 3));
            // The first '=' divides the line, so a value may hold further ones but a target
            // cannot.
            const auto eq = rest.find('=');
            if (eq == std::string_view::npos)
                return fail("expected 'set PATH.Component.field = VALUE' or 'set Type.field = VALUE'");
            const std::string target(setting_text::Trim(rest.substr(0, eq)));
            s.value = std::string(setting_text::Trim(rest.substr(eq + 1)));
            ObjectQuery::Target t;
            if (ObjectQuery::SplitTarget(target, t)) {
                s.kind = ScriptLine::Kind::Set;
                s.name = t.path;
                s.component = t.component;
                s.member = t.member;
            } else {
                // Without an object path the text up to the first dot is the class and the rest
                // the field: "Motor.speed" sets `speed` on every live Motor. Both parts must be
                // non-empty.
                const auto dot = target.find('.');
                if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
                    return fail(
                        "expected 'set PATH.Component.field = VALUE' or 'set Type.field = VALUE', not \"" +
                        target + "\"");
                s.kind = ScriptLine::Kind::SetEveryOfType;
                s.component = target.substr(0, dot);
                s.member = target.substr(dot + 1);
            }
            std::string error;
            const ComponentType* type = ClassNamed(s.component, error);
            if (!type) return fail(error);
            const Setting* setting = type->FindSetting(s.member);
            if (!setting) {
                if (type->FindProperty(s.member))
                    return fail(type->name + "." + s.member + " is a read-only property");
                return fail(type->name + " has no setting \"" + s.member + "\"");
            }
            // A value for a plain setting is tested against its type now. A reference names an
            // object, so its text is taken as it is here and only an empty one is refused.
            if (!setting->IsReference()) {
                if (!setting->Writable())
                    return fail(type->name + "." + s.member + " cannot be set from text");
                if (!setting->CanParse(s.value)) {
                    std::string m = "\"" + s.value + "\" is not a value for " + type->name + "." + s.member;
                    if (const std::string e = setting->Expected(); !e.empty()) m += " (" + e + ")";
                    return fail(m);
                }
            } else if (s.value.empty()) {
                return fail(type->name + "." + s.member + " takes an object path, or none");
            }
        } else if (verb == "call") {
            std::vector<std::string> t;
            std::string error;
            // Tokens reads the raw line, so that a quoted text or a bracket group stays one
            // argument with its spaces kept.
            if (!Tokens(line.substr(line.find("call") + 4), t, error)) return fail(error);
            ObjectQuery::Target target;
            if (t.empty() || !ObjectQuery::SplitTarget(Unquoted(t[0]), target))
                return fail("expected 'call PATH.Component.Operation ARG...'");
            const ComponentType* type = ClassNamed(target.component, error);
            if (!type) return fail(error);
            const NamedOperation* op = type->FindAnyOperation(target.member);
            if (!op) {
                std::string names;
                for (const NamedOperation& o : type->operations)
                    names += (names.empty() ? "" : ", ") + o.name;
                return fail(type->name + " has no operation \"" + target.member +
                            "\" (operations: " + (names.empty() ? "none" : names) + ")");
            }
            s.kind = ScriptLine::Kind::Call;
            s.name = target.path;
            s.component = target.component;
            s.member = target.member;
            // The first token is the target; the rest are the arguments, still with their quotes.
            // The operation's own check sees them in this form and refuses bad ones before the
            // run.
            s.words.assign(t.begin() + 1, t.end());
            if (!op->check(s.words, error)) return fail(error);
        } else if (verb == "enable" || verb == "disable" || verb == "destroy") {
            if (words.size() < 2) return fail("'" + std::string(verb) + "' needs an object path");
            s.name = Rest(words, 1, words.size());
            const bool enable = verb == "enable";
            s.kind = verb == "destroy" ? ScriptLine::Kind::Destroy
                     : enable          ? ScriptLine::Kind::EnableObject
                                       : ScriptLine::Kind::DisableObject;
            // "PATH.Component" when the last part names a component class, else an object (names may hold
            // dots).
            const auto dot = s.name.rfind('.');
            // "enable Car.Motor" becomes object "Car" and component "Motor" if such a class
            // exists; otherwise the whole text stays an object path. 'destroy' has no component
            // form, so its dots are left in the name.
            if (verb != "destroy" && dot != std::string::npos && dot > 0 &&
                ComponentType::Find(std::string_view(s.name).substr(dot + 1))) {
                // The component must be copied out before the resize, which cuts it off the name.
                s.component = s.name.substr(dot + 1);
                s.name.resize(dot);
                s.kind = enable ? ScriptLine::Kind::EnableComponent : ScriptLine::Kind::DisableComponent;
            }
        } else if (verb == "instantiate") {
            std::size_t end = words.size();
            double x = 0, y = 0, z = 0;
            // Six words are the verb, one word of template, "at" and three numbers. "instantiate
            // Crate at 1 2 3" ends with end = 2, so the name is word 1. Only the fourth word from
            // the end is compared with "at", so a template name may hold that word elsewhere.
            if (words.size() >= 6 && words[words.size() - 4] == "at") {
                if (!setting_text::ParseFloat(words[end - 3], x) ||
                    !setting_text::ParseFloat(words[end - 2], y) ||
                    !setting_text::ParseFloat(words[end - 1], z) || !setting_text::FitsFloat(x) ||
                    !setting_text::FitsFloat(y) || !setting_text::FitsFloat(z))
                    return fail("expected 'instantiate TEMPLATE at X Y Z' with finite numbers");
                // Tells a point given as 0 0 0 from no point at all, as x, y and z are zero in
                // both cases.
                s.placed = true;
                end -= 4;
            }
            // Reached with a bare "instantiate" only, since the placed form leaves at least the
            // verb and one template word.
            if (end < 2) return fail("expected 'instantiate TEMPLATE [at X Y Z]'");
            s.kind = ScriptLine::Kind::Instantiate;
            s.name = Rest(words, 1, end);
            s.x = static_cast<float>(x);
            s.y = static_cast<float>(y);
            s.z = static_cast<float>(z);
        } else if (verb == "expect") {
            std::string error;
            // The raw text is passed on because the condition parser needs the quotes and spacing
            // that Words ignores.
            if (!ParseCondition(line.substr(line.find("expect") + 6), s.condition, error)) return fail(error);
            s.kind = ScriptLine::Kind::Expect;
        } else if (verb == "wait" /* until */) {
            std::string_view rest = setting_text::Trim(line.substr(line.find("wait") + 4));
            rest = setting_text::Trim(rest.substr(5));  // past "until"
            // Holds unless the line names a timeout. The wait itself does not move the cursor, so
            // later lines keep their times as written and it falls to the run to hold them back.
            s.seconds = kDefaultWaitSeconds;
            // A last "timeout S" outside quotes; "timeout" inside a quoted text is that text's.
            const auto timeout = rest.rfind(" timeout ");
            if (timeout != std::string_view::npos &&
                std::count(rest.begin() + static_cast<std::ptrdiff_t>(timeout), rest.end(), '"') == 0) {
                // " timeout " with its two blanks has 9 characters, so the number starts at
                // timeout + 9. Zero and NaN both fail !(seconds > 0).
                if (!setting_text::ParseFloat(rest.substr(timeout + 9), s.seconds) || !(s.seconds > 0) ||
                    s.seconds > kMaxSeconds)
                    return fail("expected 'timeout SECONDS' with more than 0 seconds");
                // The timeout must be cut off before the condition is parsed, or its words would
                // count as extra values after the operator.
                rest = rest.substr(0, timeout);
            }
            std::string error;
            if (!ParseCondition(rest, s.condition, error)) return fail(error);
            s.kind = ScriptLine::Kind::WaitUntil;
        } else if (verb == "dump-ui") {
            if (words.size() != 1) return fail("'dump-ui' takes no arguments");
            s.kind = ScriptLine::Kind::DumpUi;
        } else {
            return fail("unknown command '" + std::string(verb) + "'");
        }
        // Reached only by a line that passed all checks of its branch, so lines are stored in
        // script order and `s` is not used again after the move.
        out.lines_.push_back(std::move(s));
    }
    return true;
}

}  // namespace rc

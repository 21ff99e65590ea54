/*
 * Carries out an input script against a running engine and keeps the score of its checks.
 * BeforeFrame walks the lines in order, gives those that are due to Run, and stops at a wait that
 * does not hold yet; the time a wait takes is added to delay_, which moves all later lines back.
 * Holds evaluates a condition and describes what it saw, and Fail counts and prints a miss. The
 * caller runs BeforeFrame before each step, Finish once at the end while the scene is still alive,
 * and PrintSummary last.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <ostream>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/HoldButton.h"
#include "runtime/EngineReport.h"
#include "runtime/ObjectQuery.h"
#include "scenes/GameScenes.h"

namespace rc {

namespace {

// Slack in seconds for times built up from many small steps: sixty steps of 1/60 may add up to
// slightly less than 1, and a line due at 1 would otherwise run a frame late.
constexpr double kMargin = 1e-9;

std::string Quoted(std::string_view text) {
    return "\"" + setting_text::Escaped(text) + "\"";
}

// Removes one pair of quotes. The size check keeps a single quote character from counting as both
// ends. The result is a view into the argument, so it is valid only as long as that text is.
std::string_view Unquoted(std::string_view t) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

// The one object a reference names; null with the reason when none or several do.
SceneObject* FindOne(const Engine& engine, std::string_view path, std::string& error) {
    const std::vector<SceneObject*> found = ObjectQuery::Find(engine, path);
    if (found.size() == 1) return found[0];
    if (found.empty())
        error = "no object is on the path " + Quoted(path);
    else
        error =
            std::to_string(found.size()) + " objects are on the path " + Quoted(path) + " (pick one with #N)";
    return nullptr;
}

// Every component of the class on the objects of the path; the reason when there is none.
std::vector<Component*> ComponentsOn(const Engine& engine, const std::string& path, const std::string& type,
                                     std::string& error) {
    // The path may match several objects. Those without the class are passed over, and a reason is
    // given only when nothing at all was collected.
    const std::vector<SceneObject*> objects = ObjectQuery::Find(engine, path);
    std::vector<Component*> out;
    for (const SceneObject* o : objects)
        for (Component* c : ObjectQuery::ComponentsOf(*o, type)) out.push_back(c);
    if (objects.empty())
        error = "no object is on the path " + Quoted(path);
    else if (out.empty())
        error = "no object on the path " + Quoted(path) + " has a " + type;
    return out;
}

// Tests the text that was read against the condition. The ordering operators and Near need a
// number, so they are false for any text that does not parse as one.
bool Compare(const ScriptCondition& c, const std::string& seen) {
    using Op = ScriptCondition::Op;
    double value = 0;
    const bool number = setting_text::ParseFloat(seen, value);
    switch (c.op) {
        case Op::Eq:
        case Op::Ne: {
            double expected = 0;
            // Numbers are compared by value when both sides parse, so 1 equals 1.0; otherwise the
            // texts are compared without their outer quotes, so "Ann" matches Ann. Numeric
            // equality is exact.
            const bool same = number && setting_text::ParseFloat(c.expected, expected)
                                  ? value == expected
                                  : Unquoted(seen) == Unquoted(c.expected);
            // `same` is worked out once for both operators; Ne holds exactly when Eq would not.
            return same == (c.op == Op::Eq);
        }
        case Op::Lt:
            return number && value < c.number;
        case Op::Le:
            return number && value <= c.number;
        case Op::Gt:
            return number && value > c.number;
        case Op::Ge:
            return number && value >= c.number;
        case Op::Near:
            // The bounds count as near, up to rounding: around 2 with tolerance 0.5, both 1.5 and
            // 2.5 pass.
            return number && std::abs(value - c.number) <= c.tolerance;
    }
    return false;
}

}  // namespace

ScriptRunner::ScriptRunner(const InputScript& script, std::ostream& out) : script_(script), out_(out) {
    // The capture exists only for scripts that read the log. Holds uses log_ without a check for
    // its two log subjects, so ReadsLog must be true whenever the script has one of those.
    if (script.ReadsLog()) log_ = std::make_unique<LogCapture>();
}

ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::CanRead(const ComponentType& type, std::string_view member) {
    return type.FindSetting(member) != nullptr || type.FindProperty(member) != nullptr;
}

// A setting is tried before a property of the same name. Normalise looks in the same order, so the
// expected and the seen text take the same route.
std::optional<std::string> ScriptRunner::Read(const Component& component, std::string_view member) {
    if (const Setting* s = component.Type().FindSetting(member)) return s->Get(component);
    if (const NamedProperty* p = component.Type().FindProperty(member)) return p->get(component);
    return std::nullopt;
}

// Rewrites an expected value in the form in which the member prints, so that a comparison as text
// can match. Gives nothing when the class has no such member.
std::optional<std::string> ScriptRunner::Normalise(const ComponentType& type, std::string_view member,
                                                   std::string_view text) {
    const Setting* s = type.FindSetting(member);
    if (!s) {
        // A read-only property is compared as it prints.
        if (type.FindProperty(member)) return std::string(text);
        return std::nullopt;
    }
    // A reference shows its target's name; the script names it as it reads.
    if (s->IsReference() || !s->Writable()) return std::string(text);
    return s->Reformat(text);
}

// Has to list the same names as ReadObjectFact, which gives nothing for any other.
bool ScriptRunner::IsObjectFact(std::string_view member) {
    return member == "name" || member == "path" || member == "tag" || member == "layer" ||
           member == "active" || member == "activeSelf" || member == "activeInHierarchy";
}

std::optional<std::string> ScriptRunner::ReadObjectFact(const SceneObject& o, std::string_view member) {
    if (member == "name") return o.name;
    if (member == "path") return ObjectQuery::PathOf(o);
    if (member == "tag") return o.tag;
    if (member == "layer") return std::to_string(o.layer);
    // "active" means the same as "activeInHierarchy": an object under an inactive parent reads
    // false even when its own activeSelf is true.
    if (member == "active" || member == "activeInHierarchy") return o.activeInHierarchy() ? "true" : "false";
    if (member == "activeSelf") return o.activeSelf() ? "true" : "false";
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::NormaliseObjectFact(std::string_view member, std::string_view text,
                                                             bool numeric) {
    // Of these facts only the layer is a number, so a numeric comparison on another one is
    // refused.
    if (numeric && member != "layer") return std::nullopt;
    if (member == "active" || member == "activeSelf" || member == "activeInHierarchy") {
        if (text == "true" || text == "false") return std::string(text);
        return std::nullopt;
    }
    if (member == "layer") {
        long long n = 0;
        if (!setting_text::ParseInteger(text, n)) return std::nullopt;
        // Printed anew from the parsed number, in the same form as ReadObjectFact gives.
        return std::to_string(n);
    }
    if (IsObjectFact(member)) return std::string(text);
    return std::nullopt;
}

std::string ScriptRunner::Where(const ScriptLine& line) const {
    return setting_text::Escaped(script_.FileName()) + ":" + std::to_string(line.lineNumber) + ": ";
}

// Writes straight to the output instead of through the log, so a failed check is shown even in a
// quiet run and its text is not among the lines that log checks search. It only counts and prints;
// callers report the failure themselves.
void ScriptRunner::Fail(const ScriptLine& line, const std::string& expected, const std::string& seen) {
    ++failed_;
    if (Log::transcriptFormat() == TranscriptFormat::Json)
        out_ << "{\"expectFailed\":{\"file\":" << JsonText::Quoted(script_.FileName())
             << ",\"line\":" << line.lineNumber << ",\"expected\":" << JsonText::Quoted(expected)
             << ",\"seen\":" << JsonText::Quoted(seen) << "}}\n";
    else
        out_ << Where(line) << "expected " << expected << ", saw " << seen << "\n";
}

// Can be called again and again for one condition, since it leaves the engine and the score as
// they are. `seen` receives the value or the reason, except when a log condition holds, where it
// stays untouched.
bool ScriptRunner::Holds(const Engine& engine, const ScriptCondition& c, std::string& seen) const {
    switch (c.subject) {
        case ScriptCondition::Subject::Log: {
            // The texts must appear in order, each on a later line than the one before. For texts
            // A, B and lines B, A, B the first B is passed over, A raises `found` to 1 and the
            // last B to 2, so the condition holds.
            std::size_t found = 0;
            for (const LogLine& l : log_->Lines())
                if (found < c.logTexts.size() && l.text.find(c.logTexts[found]) != std::string::npos) ++found;
            if (found == c.logTexts.size()) return true;
            seen = c.logTexts.size() == 1
                       ? "no such line"
                       : "no line holding " + Quoted(c.logTexts[found]) +
                             (found == 0 ? std::string()
                                         : " after the one holding " + Quoted(c.logTexts[found - 1]));
            return false;
        }
        case ScriptCondition::Subject::LogCount: {
            std::size_t n = 0;
            // Counts lines, not occurrences: a line holding the text twice adds 1.
            for (const LogLine& l : log_->Lines()) n += l.text.find(c.logTexts.front()) != std::string::npos;
            seen = std::to_string(n);
            return Compare(c, seen);
        }
        case ScriptCondition::Subject::Count: {
            // No match is simply 0 here and not an error, so a script can check that something is
            // gone.
            const std::size_t n = ObjectQuery::Find(engine, c.path).size();
            seen = std::to_string(n);
            return Compare(c, seen);
        }
        case ScriptCondition::Subject::Fact: {
            std::string why;
            const std::optional<std::string> value = EngineReport::ReadFact(engine, {c.path, c.member}, why);
            if (!value) {
                seen = why;
                return false;
            }
            seen = *value;
            return Compare(c, seen);
        }
        case ScriptCondition::Subject::Object:
        case ScriptCondition::Subject::Member: {
            std::string error;
            const std::vector<SceneObject*> found = ObjectQuery::Find(engine, c.path);
            // These subjects need exactly one object. With none or several the condition is false
            // whatever its operator, Ne included. FindOne is called just to word the reason.
            if (found.size() != 1) {
                FindOne(engine, c.path, error);
                seen = error;
                return false;
            }
            if (c.subject == ScriptCondition::Subject::Object) {
                seen = ReadObjectFact(*found[0], c.member).value_or("?");
                return Compare(c, seen);
            }
            const std::vector<Component*> comps = ObjectQuery::ComponentsOf(*found[0], c.component);
            if (comps.empty()) {
                seen = "no " + c.component + " on " + Quoted(ObjectQuery::PathOf(*found[0]));
                return false;
            }
            // When the object has several components of the class, the first one is read. A member
            // that cannot be read shows as "?", which is then compared like any other text.
            seen = Read(*comps[0], c.member).value_or("?");
            return Compare(c, seen);
        }
    }
    return false;
}

bool ScriptRunner::BeforeFrame(Engine& engine) {
    bool ok = true;
    const auto& lines = script_.Lines();
    // Unscaled time, so slowing or pausing the game's own time does not hold the script back. It
    // is read once, so every line handled in this call sees the same moment.
    const double now = engine.time.unscaledTime;
    while (next_ < lines.size()) {
        const ScriptLine& line = lines[next_];
        const double due = line.at + delay_;
        // Stops at the first line that is not due, so lines run strictly in script order and a
        // later one does not overtake.
        if (due > now + kMargin) break;
        if (line.kind == ScriptLine::Kind::WaitUntil) {
            // The timeout counts from the first look at the condition, not from the time written
            // on the line.
            if (!waitingSince_) waitingSince_ = now;
            std::string seen;
            if (Holds(engine, line.condition, seen)) {
                ++passed_;
            } else if (now - *waitingSince_ + kMargin >= line.seconds) {
                Fail(line, line.condition.text + " within " + setting_text::FormatFloat(line.seconds) + " s",
                     seen);
                ok = false;
            } else {
                break;  // looks again before the next frame
            }
            // A wait due at 2 s that is met at 3.5 s adds 1.5, so a line written for 4 s is due at
            // 5.5 s. A timed-out wait shifts the later lines in the same way, and the script goes
            // on.
            delay_ += now - due;
            waitingSince_.reset();
            ++next_;
            continue;
        }
        // Moves on before the line runs, so a line that fails is not tried again in the next
        // frame.
        ++next_;
        if (!Run(engine, line)) ok = false;
    }
    return ok;
}

// Settles every remaining check once the frames are over: first those already due, on their
// merits, then all the others as failures.
bool ScriptRunner::Finish(const Engine& engine) {
    const auto& lines = script_.Lines();
    // The checks that are due look at the last frame once more: a driver may end the run in the frame that
    // made them hold.
    const double now = engine.time.unscaledTime;
    while (next_ < lines.size()) {
        const ScriptLine& line = lines[next_];
        const bool wait = line.kind == ScriptLine::Kind::WaitUntil;
        const double due = line.at + delay_;
        // Only checks are handled here. The first input or action line ends this pass, as no frame
        // follows in which it could take effect.
        if ((!wait && line.kind != ScriptLine::Kind::Expect) || due > now + kMargin) break;
        std::string seen;
        if (Holds(engine, line.condition, seen)) {
            ++passed_;
            // A wait met at this point delays the lines after it just as in BeforeFrame, so a
            // check meant for later does not become due too early.
            if (wait) delay_ += now - due;
        } else if (wait) {
            break;  // reported below, with what was seen when the run ended
        } else {
            Fail(line, line.condition.text, seen);
        }
        waitingSince_.reset();
        ++next_;
    }
    // Whatever is left was not reached in time. Each remaining check counts as failed, while the
    // other kinds of line are dropped without a message.
    for (; next_ < lines.size(); ++next_) {
        const ScriptLine& line = lines[next_];
        if (line.kind != ScriptLine::Kind::Expect && line.kind != ScriptLine::Kind::WaitUntil) continue;
        std::string seen;
        // Only the wait that was in progress is evaluated again, to report its last state. The
        // others leave `seen` empty, and their message gives just the time at which the run ended.
        if (line.kind == ScriptLine::Kind::WaitUntil && waitingSince_) Holds(engine, line.condition, seen);
        Fail(line, line.condition.text,
             (seen.empty() ? "" : seen + " when ") + "the run ended at " +
                 setting_text::FormatFloat(engine.time.unscaledTime) + " s, before this line was done");
        waitingSince_.reset();
    }
    // Covers the failures of the whole run, not just the ones added here.
    return failed_ == 0;
}

void ScriptRunner::PrintSummary() const {
    // A script without checks prints no summary, so it does not show a meaningless 0 passed, 0
    // failed.
    if (!script_.HasExpectations()) return;
    if (Log::transcriptFormat() == TranscriptFormat::Json)
        out_ << "{\"summary\":{\"passed\":" << passed_ << ",\"failed\":" << failed_ << "}}\n";
    else
        out_ << passed_ << " passed, " << failed_ << " failed\n";
}

// False when the line raised an error (logged), which fails the run as an error in a hook would.
bool ScriptRunner::Run(Engine& engine, const ScriptLine& line) {
    InputState& in = engine.input;
    const std::string where = Where(line);
    // Logs with the script's file and line in front and returns false, so a case can report and
    // leave in one statement.
    auto error = [&](const std::string& message) {
        Log::Error(where + message);
        return false;
    };
    // Turns a path in a value or an argument into an object; as FindOne does the work, the path
    // must match exactly one.
    const ObjectLookup lookup = [&engine](std::string_view path, std::string& why) {
        return FindOne(engine, path, why);
    };
    switch (line.kind) {
        case ScriptLine::Kind::KeyDown:
            in.PressKey(line.name);
            break;
        case ScriptLine::Kind::KeyUp:
            in.ReleaseKey(line.name);
            break;
        case ScriptLine::Kind::ButtonDown:
            in.PressButton(line.button);
            break;
        case ScriptLine::Kind::ButtonUp:
            in.ReleaseButton(line.button);
            break;
        case ScriptLine::Kind::Pointer:
            in.SetPointer({line.x, line.y});
            break;
        case ScriptLine::Kind::Axis:
            in.SetAxis(line.name, line.x);
            break;
        case ScriptLine::Kind::Click:
            // An exception from the click is caught here, so it fails this line but lets the rest
            // of the script run.
            try {
                AutoplayDriver::Click(engine, line.name);
            } catch (const std::exception& e) {
                Log::Error("uncaught error in Button.Click on \"" + line.name + "\": " + e.what());
                return false;
            }
            break;
        case ScriptLine::Kind::Press:
        case ScriptLine::Kind::Release: {
            const bool press = line.kind == ScriptLine::Kind::Press;
            const std::string at = std::string(press ? "press" : "release") + " (script line " +
                                   std::to_string(line.lineNumber) + "): ";
            // A missing or non-interactable hold-button only logs a warning; the line still counts
            // as carried out and does not fail the run.
            HoldButton* button = HoldButton::Find(engine, line.name);
            if (!button)
                Log::Warning(at + "no active hold-button is named \"" + line.name + "\"");
            else if (!press)
                button->Release();
            else if (!button->Press())
                Log::Warning(at + "the hold-button \"" + line.name + "\" is not interactable");
            break;
        }
        case ScriptLine::Kind::DumpUi:
            EngineReport::DumpUi(engine, out_);
            break;
        case ScriptLine::Kind::Inspect:
            EngineReport::Inspect(engine, line.name, out_);
            break;
        case ScriptLine::Kind::ClockForward:
            if (!engine.clock.Advance(line.seconds)) {
                Log::Error("clock forward " + setting_text::FormatFloat(line.seconds) + " (script line " +
                           std::to_string(line.lineNumber) + "): the clock stays at " +
                           engine.clock.Now().ToString() + ", as it does not move past the years 1 to 9999");
                return false;
            }
            Log::Info("The clock moved forward " + setting_text::FormatFloat(line.seconds) + " s to " +
                      engine.clock.Now().ToString());
            break;
        case ScriptLine::Kind::Set:
        case ScriptLine::Kind::SetEveryOfType: {
            std::vector<Component*> targets;
            std::string why;
            // Naming an object that lacks the component is an error, whereas setting every
            // component of a type may find none and still succeed, logging "on 0 components".
            if (line.kind == ScriptLine::Kind::Set) {
                targets = ComponentsOn(engine, line.name, line.component, why);
                if (targets.empty()) return error("set: " + why);
            } else {
                for (const SceneObject* o : engine.AllObjects())
                    for (Component* c : ObjectQuery::ComponentsOf(*o, line.component)) targets.push_back(c);
            }
            const std::string what = (line.kind == ScriptLine::Kind::Set ? line.name + "." : std::string()) +
                                     line.component + "." + line.member;
            for (Component* c : targets) {
                // The pointer is used without a check, so line.member has to be a setting of the
                // class by the time the line runs.
                const Setting* s = c->Type().FindSetting(line.member);
                if (s->IsReference()) {
                    // The first reference that cannot be set ends the line; targets handled before
                    // it keep their new value.
                    if (!s->SetReference(*c, line.value, lookup, why))
                        return error("set " + what + ": " + why);
                } else {
                    s->Set(*c, line.value);
                }
            }
            Log::Info("set " + what + " = " + line.value + " on " + std::to_string(targets.size()) +
                      (targets.size() == 1 ? " component" : " components"));
            break;
        }
        case ScriptLine::Kind::Call: {
            std::string why;
            const std::vector<Component*> targets = ComponentsOn(engine, line.name, line.component, why);
            if (targets.empty()) return error("call: " + why);
            // The targets may destroy each other; each is looked up again before its call.
            std::vector<Ref<Component>> refs(targets.begin(), targets.end());
            const std::string what = line.name + "." + line.component + "." + line.member;
            for (const Ref<Component>& r : refs) {
                Component* c = r.Get();
                // A target destroyed by one of the earlier calls is skipped and is not an error.
                if (!c) continue;
                const NamedOperation* op = c->Type().FindAnyOperation(line.member);
                std::string result;
                try {
                    // An operation can fail in two ways, by returning false with a reason or by
                    // throwing. Either ends the line, so the remaining targets are not called.
                    if (!op->invoke(*c, line.words, lookup, result, why))
                        return error("call " + what + ": " + why);
                } catch (const std::exception& e) {
                    return error("uncaught error in " + c->Type().name + "." + line.member + " on \"" +
                                 c->sceneObject().name + "\": " + e.what());
                }
                if (!result.empty()) Log::Info("call " + what + " returned " + result);
            }
            break;
        }
        case ScriptLine::Kind::EnableObject:
        case ScriptLine::Kind::DisableObject:
        case ScriptLine::Kind::Destroy: {
            const std::vector<SceneObject*> found = ObjectQuery::Find(engine, line.name);
            const char* verb = line.kind == ScriptLine::Kind::Destroy        ? "destroy"
                               : line.kind == ScriptLine::Kind::EnableObject ? "enable"
                                                                             : "disable";
            if (found.empty())
                return error(std::string(verb) + ": no object is on the path " + Quoted(line.name));
            // Acts on all objects on the path, unlike a check, which needs the path to name
            // exactly one.
            for (SceneObject* o : found) {
                if (line.kind == ScriptLine::Kind::Destroy)
                    engine.Destroy(*o);
                else
                    o->SetActive(line.kind == ScriptLine::Kind::EnableObject);
            }
            break;
        }
        case ScriptLine::Kind::EnableComponent:
        case ScriptLine::Kind::DisableComponent: {
            std::string why;
            const std::vector<Component*> targets = ComponentsOn(engine, line.name, line.component, why);
            const bool enable = line.kind == ScriptLine::Kind::EnableComponent;
            if (targets.empty()) return error(std::string(enable ? "enable: " : "disable: ") + why);
            for (Component* c : targets) c->SetEnabled(enable);
            break;
        }
        case ScriptLine::Kind::Instantiate: {
            const SceneObject* original = nullptr;
            std::string names;
            for (const SceneObject* t : engine.TemplateRoots()) {
                // The first template with the name is used; the loop still runs to the end to
                // collect the names for the error message.
                if (!original && t->name == line.name) original = t;
                names += (names.empty() ? "" : ", ") + t->name;
            }
            if (!original)
                return error("instantiate: the scene registers no template named " + Quoted(line.name) +
                             " (templates: " + (names.empty() ? "none" : names) + ")");
            // A line with a position places the copy there without rotation; otherwise the
            // overload that takes only the template decides.
            SceneObject& copy = line.placed ? engine.Instantiate(*original, Vector3(line.x, line.y, line.z),
                                                                 Quaternion::Identity())
                                            : engine.Instantiate(*original);
            Log::Info("instantiate " + line.name + ": " + copy.name);
            break;
        }
        case ScriptLine::Kind::Expect: {
            std::string seen;
            if (Holds(engine, line.condition, seen)) {
                ++passed_;
            } else {
                Fail(line, line.condition.text, seen);
                // Makes BeforeFrame report a failure for this frame, though it still goes on to
                // the next due line.
                return false;
            }
            break;
        }
        case ScriptLine::Kind::WaitUntil:
            break;  // BeforeFrame handles it
    }
    return true;
}

}  // namespace rc

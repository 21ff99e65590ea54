#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputScript.h"
#include "app/Runtime.h"
#include "mission/ScoreType.h"
#include "platform/core/SettingText.h"
#include "platform/scene/ComponentType.h"
#include "scenes/GameScenes.h"

// Generated and mutated text, fed to the input-script parser and to the settings' text parsing: every input
// is either taken or refused with a message, nothing crashes (the sanitizers watch), and a value taken reads
// back from the text it shows as. The generator is seeded, so every run feeds the same inputs.
namespace rc {
namespace {

// SplitMix64: small, and the same sequence on every platform.
class Generator {
public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    uint64_t state_;
};

// Numbers of every kind the parsers meet: ordinary, at and past the limits of the types, not finite, and
// malformed.
constexpr const char* kNumbers[] = {
    "0",
    "1",
    "-1",
    "+1",
    "+-1",
    "-+1",
    "++1",
    "--1",
    "0.5",
    ".5",
    "5.",
    "1e3",
    "1E-3",
    "1e39",
    "-1e39",
    "3.4028235e38",
    "3.4028236e38",
    "1e308",
    "1e309",
    "-1e309",
    "4.9e-324",
    "1e-46",
    "nan",
    "-nan",
    "NaN",
    "inf",
    "-inf",
    "infinity",
    "0x10",
    "1f",
    "1ff",
    "f",
    " 2 ",
    "\t3",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "99999999999999999999",
    "1000000000",
    "1000000001",
    "",
    "1,5",
    "1 5",
    "1e",
    "e5",
    "-",
    "+",
    "0.1.2",
};
constexpr const char* kWords[] = {
    "true",     "false",         "TotalScore", "BestTime",   "BestScore", "Directional", "Soft", "None",
    "Simple",   "Accelerometer", "Radial360",  "\"quoted\"", "\"",        "\"\"",        "a\"b", "Node",
    "x",        "Space",         "E",          "Vertical",   "Mouse X",   "left",        "2",    "\xff",
    "\xc3\xa9", "\xc2\x9b",      "\x1b[2J",    "\x7f",       "\x01",
};

std::string Number(Generator& g) {
    return g.Pick(kNumbers);
}

// A value for a setting: a number, a word, a tuple or a list of them, nested now and then.
std::string Value(Generator& g, int depth = 0) {
    switch (g.Below(depth > 1 ? 2 : 5)) {
        case 0:
            return Number(g);
        case 1:
            return g.Pick(kWords);
        case 2:
        case 3: {
            const bool round = g.OneIn(2);
            std::string out = g.OneIn(8) ? "" : (round ? "(" : "[");
            const std::size_t n = g.Below(6);
            for (std::size_t i = 0; i < n; ++i)
                out += (i ? (g.OneIn(6) ? "," : ", ") : "") + Value(g, depth + 1);
            if (!g.OneIn(8)) out += round ? ")" : "]";
            return out;
        }
        default:
            return "(" + Number(g) + ", " + Number(g) + ", " + Number(g) + ")";
    }
}

// One of a few ways to spoil a text: a byte changed, inserted or dropped, a part repeated, or the end cut.
std::string Mutate(Generator& g, std::string text) {
    const std::size_t edits = g.Below(4);
    for (std::size_t e = 0; e < edits; ++e) {
        const std::size_t at = text.empty() ? 0 : g.Below(text.size() + 1);
        switch (g.Below(5)) {
            case 0:
                if (at < text.size()) text[at] = static_cast<char>(g.Below(256));
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(g.Below(256)));
                break;
            case 2:
                if (at < text.size()) text.erase(at, 1 + g.Below(4));
                break;
            case 3:
                text.insert(at, text.substr(at, g.Below(16)));
                break;
            default:
                text.resize(at);
                break;
        }
    }
    return text;
}

// What a message may show: no control byte.
bool Printable(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

// A line as a script has it, with numbers from the whole range above; now and then words at random.
std::string ScriptLineText(Generator& g) {
    static constexpr const char* kVerbs[] = {
        "at",      "wait",          "key down",     "key up", "button down", "button up",
        "pointer", "axis Vertical", "axis Mouse X", "click",  "press",       "release",
        "inspect", "clock forward", "dump-ui",      "# note", "jump"};
    std::string line;
    if (g.OneIn(4)) {
        line = g.Pick(kVerbs);
        const std::size_t args = g.Below(4);
        for (std::size_t i = 0; i < args; ++i)
            line += (g.OneIn(5) ? "\t" : " ") + (g.OneIn(2) ? Number(g) : std::string(g.Pick(kWords)));
    } else {
        // Plain numbers mostly, so that whole scripts get through too.
        auto number = [&] { return g.OneIn(3) ? Number(g) : std::to_string(g.Below(100)); };
        switch (g.Below(9)) {
            case 0:
                line = "at " + number();
                break;
            case 1:
                line = "wait " + number();
                break;
            case 2:
                line = std::string("key ") + (g.OneIn(2) ? "down " : "up ") + (g.OneIn(2) ? "E" : "Space");
                break;
            case 3:
                line = std::string("button down ") + (g.OneIn(2) ? "left" : "2");
                break;
            case 4:
                line = "pointer " + number() + " " + number();
                break;
            case 5:
                line = "axis Mouse X " + number();
                break;
            case 6:
                line = "click Load Button";
                break;
            case 7:
                line = "clock forward " + number();
                break;
            default:
                line = "dump-ui";
                break;
        }
    }
    if (g.OneIn(10)) line += "\r";
    return line;
}

TEST(TextInputGeneratorTest, TheInputScriptParserTakesOrRefusesEveryScript) {
    Generator g(20240611);
    int taken = 0, refused = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const std::size_t lines = 1 + g.Below(12);
        for (std::size_t i = 0; i < lines; ++i) text += ScriptLineText(g) + "\n";
        if (g.OneIn(2)) text = Mutate(g, text);
        InputScript script;
        std::string error;
        if (!InputScript::Parse(text, "gen.txt", script, error)) {
            ++refused;
            ASSERT_EQ(error.rfind("gen.txt:", 0), 0u) << error;
            ASSERT_TRUE(Printable(error)) << error;
            continue;
        }
        ++taken;
        double at = 0;
        int lineNumber = 0;
        for (const ScriptLine& l : script.Lines()) {
            ASSERT_TRUE(std::isfinite(l.at) && l.at >= at && l.at <= InputScript::kMaxSeconds) << text;
            ASSERT_GT(l.lineNumber, lineNumber) << text;
            ASSERT_TRUE(std::isfinite(l.x) && std::isfinite(l.y)) << text;
            ASSERT_TRUE(std::isfinite(l.seconds) && l.seconds >= 0) << text;
            at = l.at;
            lineNumber = l.lineNumber;
        }
    }
    // The generator reaches both sides.
    EXPECT_GT(taken, 300);
    EXPECT_GT(refused, 300);
}

// One setting's text: refused with a message that says what is wrong, or taken, and then the text it shows
// as is taken again and shows the same.
void CheckSetting(const ComponentType& type, const Setting& s, const std::string& text) {
    const std::optional<std::string> shown = s.Reformat(text);
    ASSERT_EQ(shown.has_value(), s.CanParse(text)) << type.name << "." << s.Name() << " = " << text;
    std::string error;
    const bool applied = Runtime::ApplySets({type.name + "." + s.Name() + "=" + text}, error);
    ComponentType::ClearAllOverrides();
    ASSERT_EQ(applied, shown.has_value()) << type.name << "." << s.Name() << " = " << text;
    if (!applied) {
        ASSERT_TRUE(Printable(error)) << error;
        ASSERT_NE(error.find(type.name + "." + s.Name()), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(shown) << type.name << "." << s.Name() << " = " << text;
    if (s.Masked()) return;
    const std::optional<std::string> again = s.Reformat(*shown);
    ASSERT_TRUE(again) << type.name << "." << s.Name() << " = " << text << " shows as " << *shown;
    ASSERT_EQ(*again, *shown) << type.name << "." << s.Name() << " = " << text;
    if (s.Expected().find("finite") != std::string::npos) {
        ASSERT_EQ(shown->find("nan"), std::string::npos) << type.name << "." << s.Name() << " = " << text;
        ASSERT_EQ(shown->find("inf"), std::string::npos) << type.name << "." << s.Name() << " = " << text;
    }
}

TEST(TextInputGeneratorTest, EverySettingTakesOrRefusesEveryValueAndReadsBackWhatItShows) {
    RegisterGameComponentTypes();
    Generator g(7);
    int settings = 0;
    for (const ComponentType* type : ComponentType::All())
        for (const auto& s : type->settings) {
            if (!s->Writable()) continue;
            ++settings;
            // Every number and word as it is, then generated and spoilt values.
            for (const char* number : kNumbers) ASSERT_NO_FATAL_FAILURE(CheckSetting(*type, *s, number));
            for (const char* word : kWords) ASSERT_NO_FATAL_FAILURE(CheckSetting(*type, *s, word));
            for (int n = 0; n < 150; ++n) {
                const std::string value = g.OneIn(3) ? Mutate(g, Value(g)) : Value(g);
                ASSERT_NO_FATAL_FAILURE(CheckSetting(*type, *s, value));
            }
        }
    EXPECT_GT(settings, 100);
}

// List, tuple and enumeration types as such, whether or not a registered setting has them today.
template <class T>
void CheckType(Generator& g) {
    for (int n = 0; n < 3000; ++n) {
        const std::string text = g.OneIn(3) ? Mutate(g, Value(g)) : Value(g);
        T value{};
        if (!SettingText<T>::Parse(text, value)) continue;
        const std::string shown = SettingText<T>::Format(value);
        T again{};
        ASSERT_TRUE(SettingText<T>::Parse(shown, again)) << text << " shows as " << shown;
        ASSERT_EQ(SettingText<T>::Format(again), shown) << text;
        ASSERT_EQ(shown.find("nan"), std::string::npos) << text;
        ASSERT_EQ(shown.find("inf"), std::string::npos) << text;
    }
}

TEST(TextInputGeneratorTest, ListsOfNumbersVectorsAndEnumerationsReadBackWhatTheyShow) {
    Generator g(11);
    CheckType<std::vector<float>>(g);
    CheckType<std::vector<double>>(g);
    CheckType<std::vector<int>>(g);
    CheckType<std::vector<Vector2>>(g);
    CheckType<std::vector<Vector3>>(g);
    CheckType<std::vector<Color>>(g);
    CheckType<std::vector<ScoreType>>(g);
    // Whole "Type.field=value" texts, spoilt anywhere, go through --set as one.
    RegisterGameComponentTypes();
    for (int n = 0; n < 3000; ++n) {
        const std::string text =
            Mutate(g, std::string(g.Pick(kWords)) + "." + g.Pick(kWords) + "=" + Value(g));
        std::string error;
        if (!Runtime::ApplySets({text}, error)) {
            ASSERT_TRUE(Printable(error)) << error;
        }
        ComponentType::ClearAllOverrides();
    }
}

}  // namespace
}  // namespace rc

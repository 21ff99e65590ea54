/*
 * Checks that methods of a component can be called by name with arguments given as text, and that
 * reference settings can be aimed at objects by path. Console offers the operations and Target is
 * the component that some of them look for. Invoke carries a call through: it finds the operation,
 * hands over the words with a lookup that turns paths into objects, and returns the outcome.
 * Console notes in a string what Tune and Ping did, so a test can also tell that a refused call
 * never ran.
 */
#include <gtest/gtest.h>

#include "platform/core/EnumName.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

enum class Gear { Low = 0, High = 1 };
// The parameter has no name because only its type matters: it picks this list for Gear. Text is
// accepted as a name or as a number, so "High" and "1" mean the same, and the list also supplies
// the choices shown when a word is refused.
constexpr auto NamesOf(Gear) {
    return std::array{EnumName<Gear>{Gear::Low, "Low"}, EnumName<Gear>{Gear::High, "High"}};
}

// Its mass is set to 2.5 in one test, apart from the default of 1, so the result shows which
// object was reached.
struct Target : Component {
    float mass = 1;
    static void Settings(SettingList<Target>& s) { s.Add("mass", &Target::mass); }
};

// Each method takes its arguments in another way: plain values, a list, a component by reference,
// an object by pointer, or nothing, as a member or a static function.
struct Console : Component {
    std::string last;
    // Shared by all consoles and kept between tests, so a test compares it with the value from
    // before.
    static inline int resets = 0;
    void Tune(int32_t count, float factor, bool on, std::string label, Gear gear) {
        // Puts all five arguments into one string, so a single comparison shows that each was
        // converted and landed in its place: -7, 2, false, "two words" and High give "-7 2 off two
        // words 1".
        last = std::to_string(count) + " " + SettingText<float>::Format(factor) + " " + (on ? "on" : "off") +
               " " + label + " " + std::to_string(static_cast<int>(gear));
    }
    Vector3 Sum(const std::vector<Vector3>& points) const {
        Vector3 out;
        for (const Vector3& p : points) out = out + p;
        return out;
    }
    // A reference cannot stand for nothing, so the word "none" is refused before the call. Aim
    // below takes a pointer and receives null for it.
    float Weigh(const Target& target) { return target.mass; }
    bool Aim(SceneObject* object) { return object != nullptr; }
    void Ping() { last = "ping"; }
    static void Reset() { ++resets; }
    static void Settings(SettingList<Console>& s) {
        // The names in braces follow the order of the parameters. Errors quote them, as in
        // "argument 2 of Tune (factor)", so a changed order would mislabel the arguments.
        s.Operation("Ping", &Console::Ping)
            .Operation("Tune", &Console::Tune, {"count", "factor", "on", "label", "gear"})
            .Operation("Sum", &Console::Sum, {"points"})
            .Operation("Weigh", &Console::Weigh, {"target"})
            .Operation("Aim", &Console::Aim, {"object"})
            .Operation("Reset", &Console::Reset, {});
    }
};

using OperationTest = testing::EngineFixture;

// The result counts only when ok is true. An unknown operation leaves all three at their defaults,
// so it fails without an error text.
struct Call {
    std::string result, error;
    bool ok = false;
};

Call Invoke(Engine& engine, Component& c, std::string_view name, std::vector<std::string> words) {
    const ObjectLookup find = [&engine](std::string_view path, std::string& error) -> SceneObject* {
        if (SceneObject* o = engine.Find(path)) return o;
        // This text becomes the tail of the operation's own error, after the argument and the word
        // that was refused.
        error = "no object is on the path \"" + std::string(path) + "\"";
        return nullptr;
    };
    Call out;
    const NamedOperation* op = c.Type().FindAnyOperation(name);
    if (!op) return out;
    out.ok = op->invoke(c, words, find, out.result, out.error);
    return out;
}

TEST_F(OperationTest, ArgumentsReadAsSettingsDoAndResultsShow) {
    Console& console = engine->CreateObject("console").AddComponent<Console>();
    engine->CreateObject("weight").AddComponent<Target>().mass = 2.5f;
    // Has no Target, so Aim accepts it as an object while Weigh must refuse it.
    engine->CreateObject("bare");
    // A null result marks a call that must be refused; an empty one belongs to a call that
    // succeeds and returns nothing. The value 1e39 is refused because the largest float is about
    // 3.4e38.
    const struct {
        const char* name;
        std::vector<std::string> words;
        const char* result;
        const char* error;
    } cases[] = {
        {"Tune", {"3", "0.5", "true", "\"two words\"", "High"}, "", ""},
        {"Sum", {"[(1, 2, 3), (4, 5, 6)]"}, "(5, 7, 9)", ""},
        {"Weigh", {"weight"}, "2.5", ""},
        {"Aim", {"none"}, "false", ""},
        {"Aim", {"bare"}, "true", ""},
        {"Tune",
         {"3", "0.5", "true", "x"},
         nullptr,
         "Tune takes 5 arguments (count, factor, on, label, gear), not 4"},
        {"Tune",
         {"3", "1e39", "true", "x", "Low"},
         nullptr,
         "argument 2 of Tune (factor): \"1e39\" is not a finite number"},
        {"Tune",
         {"3", "1", "true", "x", "Top"},
         nullptr,
         "argument 5 of Tune (gear): \"Top\" is not one of Low (0), High (1)"},
        {"Weigh",
         {"bare"},
         nullptr,
         "argument 1 of Weigh (target): \"bare\" is not an object path: the object \"bare\" has no component "
         "of "
         "the class this takes"},
        {"Weigh",
         {"nowhere"},
         nullptr,
         "argument 1 of Weigh (target): \"nowhere\" is not an object path: no object is on the path "
         "\"nowhere\""},
        {"Weigh", {"none"}, nullptr, "argument 1 of Weigh needs an object, not none"},
    };
    for (const auto& c : cases) {
        // The first case leaves text here, which would make the check on later refused calls fail.
        console.last.clear();
        const Call r = Invoke(*engine, console, c.name, c.words);
        EXPECT_EQ(r.ok, c.result != nullptr) << c.name << " " << r.error;
        EXPECT_EQ(r.error, c.error);
        if (c.result) {
            EXPECT_EQ(r.result, c.result) << c.name;
        } else {
            EXPECT_EQ(console.last, "") << "a refused call does not run";
        }
    }
    // The other spellings: 0 for false and a number for the gear. The quotes only hold the words
    // together and do not reach the label.
    EXPECT_TRUE(Invoke(*engine, console, "Tune", {"-7", "2", "0", "\"two words\"", "1"}).ok);
    EXPECT_EQ(console.last, "-7 2 off two words 1");
}

TEST_F(OperationTest, SceneDataFindsOnlyOperationsWithoutArguments) {
    Console& console = engine->CreateObject("console").AddComponent<Console>();
    const ComponentType& type = console.Type();
    ASSERT_NE(type.FindOperation("Ping"), nullptr);
    // FindOperation leaves out operations that take arguments; FindAnyOperation finds both kinds.
    EXPECT_EQ(type.FindOperation("Tune"), nullptr);  // a bound button could not give it its arguments
    ASSERT_NE(type.FindOperation("Reset"), nullptr);
    const int before = Console::resets;
    type.FindOperation("Reset")->call(console);
    EXPECT_EQ(Console::resets, before + 1);
    std::string error;
    // Checks the count and form of the words without calling anything, so no console is passed and
    // a path cannot be resolved yet.
    EXPECT_TRUE(type.FindAnyOperation("Tune")->check({"1", "2", "true", "x", "Low"}, error)) << error;
    EXPECT_TRUE(type.FindAnyOperation("Weigh")->check({"anything"}, error))
        << "paths are looked up when called";
    EXPECT_FALSE(type.FindAnyOperation("Ping")->check({"1"}, error));
    EXPECT_EQ(error, "Ping takes 0 arguments, not 1");
}

TEST_F(OperationTest, AReferenceSettingPointsByPathAndClears) {
    // One reference to a component and one to an object, since the same kind of path has to serve
    // both.
    struct Holder : Component {
        Ref<Target> target;
        Ref<SceneObject> object;
        static void Settings(SettingList<Holder>& s) {
            s.Add("target", &Holder::target).Add("object", &Holder::object);
        }
    };
    Holder& h = engine->CreateObject("holder").AddComponent<Holder>();
    Target& t = engine->CreateObject("weight").AddComponent<Target>();
    const ObjectLookup find = [this](std::string_view path, std::string& error) -> SceneObject* {
        if (SceneObject* o = engine->Find(path)) return o;
        error = "no object is on the path";
        return nullptr;
    };
    const Setting* target = h.Type().FindSetting("target");
    const Setting* object = h.Type().FindSetting("object");
    ASSERT_TRUE(target->IsReference());
    std::string error;
    // The path names an object; for this setting the Target on that object is what gets stored,
    // while the object setting below stores the object itself.
    ASSERT_TRUE(target->SetReference(h, "weight", find, error)) << error;
    EXPECT_EQ(h.target.Get(), &t);
    ASSERT_TRUE(object->SetReference(h, "holder", find, error)) << error;
    EXPECT_EQ(h.object.Get(), &h.sceneObject());
    EXPECT_FALSE(target->SetReference(h, "holder", find, error)) << "the holder has no Target";
    EXPECT_EQ(h.target.Get(), &t) << "a refused path leaves the reference alone";
    // The word "none" counts as success and empties the reference, unlike a path that leads
    // nowhere.
    ASSERT_TRUE(target->SetReference(h, "none", find, error));
    EXPECT_EQ(h.target.Get(), nullptr);
    // The path itself is good, but Set is given no lookup to resolve it with.
    EXPECT_FALSE(h.Type().FindSetting("target")->Set(h, "weight")) << "text alone does not set a reference";
}

}  // namespace
}  // namespace rc

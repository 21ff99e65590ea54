/*
 * Feeds short scripts, held as string literals, to the input script parser and checks either the
 * lines it produces or the exact text of its error. Parse returns false on a bad script and fills
 * the error string, which opens with the file name passed in and the number of the offending line.
 * No scene is run here, so timing is checked only as the start time computed for each line. Checks
 * on component classes, fields and operations look names up in the type registry, so the tests
 * that use them fill it first.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "scenes/GameScenes.h"

namespace rc {
namespace {

// 'at' sets the script's clock, 'wait' adds to it, and neither leaves an entry of its own. The
// clock goes 0, then 2.5, then 2.5 + 1 = 3.5, and each other command is stamped with its value at
// that point.
TEST(InputScriptTest, TimesFollowAtAndWait) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        InputScript::Parse("# warm up\nkey down E\nat 2.5\nkey up E\nwait 1\naxis Mouse X -0.5\n"
                           "pointer 640 400\nbutton down left\nclick Load Button\ninspect Clock\ndump-ui\n",
                           "s.txt", s, error))
        << error;
    const auto& l = s.Lines();
    // Eleven lines of text give eight entries, because the comment, 'at' and 'wait' produce none.
    // It is an ASSERT since the indexing below would run past a shorter list.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[0].at, 0);
    EXPECT_EQ(l[1].at, 2.5);
    EXPECT_EQ(l[2].at, 3.5);
    // An axis name may hold a space: the last word is the value and what stands before it is the
    // name.
    EXPECT_EQ(l[2].name, "Mouse X");
    EXPECT_FLOAT_EQ(l[2].x, -0.5f);
    EXPECT_EQ(l[5].name, "Load Button");
    EXPECT_EQ(l[5].lineNumber, 9);
}

TEST(InputScriptTest, ABadLineIsReportedWithItsFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key down E\nkey down Banana\n", "s.txt:2: unknown key name 'Banana'"},
        {"\n\njump\n", "s.txt:3: unknown command 'jump'"},
        {"at 5\nat 2\n", "s.txt:2: 'at 2' goes back in time (the script is at 5 s)"},
        {"wait -1\n", "s.txt:1: 'wait' takes one number of seconds, 0 or more"},
        {"axis Sideways 1\n", "s.txt:1: unknown axis 'Sideways'"},
        {"button down thumb\n", "s.txt:1: expected 'button down|up left|right|middle'"},
        {"pointer 1\n", "s.txt:1: expected 'pointer X Y' in pixels"},
        {"click\n", "s.txt:1: 'click' needs an object name"},
        {"press Gas\nwait 1\nrelease\n", "s.txt:3: 'release' needs an object name"},
        {"press   \n", "s.txt:1: 'press' needs an object name"},
        // Numbers are finite, signed once and fit what they feed.
        {"pointer 1e39 0\n", "s.txt:1: expected 'pointer X Y' in pixels"},
        {"axis Vertical +-1\n", "s.txt:1: expected 'axis NAME VALUE'"},
        {"at +-1\n", "s.txt:1: 'at' takes one number of seconds, 0 or more"},
        {"clock forward nan\n", "s.txt:1: expected 'clock forward SECONDS' with 0 or more seconds"},
        {"wait 1e9\nwait 1\n", "s.txt:2: 'wait 1' goes past 1e+09 s, the longest run"},
        // What the message shows of the script is escaped.
        {"key down \x01\x1b[2J\n", "s.txt:1: unknown key name '\\x01\\x1b[2J'"},
        {"jump\xff\xc3\xa9\xc2\x9b\r\n", "s.txt:1: unknown command 'jump\\xff\xc3\xa9\\xc2\\x9b'"},
        {"key down A\rB\n", "s.txt:1: unknown key name 'A\\rB'"},
    };
    // Script and error are new for each case, so text left by an earlier case can't satisfy a
    // later one. The EXPECTs let the rest of the table run after a mismatch, and the script's text
    // tells which case failed.
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", s, error)) << c.text;
        // The whole message is compared, so its wording, quoting and escaping are all fixed by the
        // table. In the escaping cases a valid two-byte letter passes through unchanged, while a
        // stray byte and a control character are shown as hex; a carriage return is dropped at the
        // end of a line but shown inside a name.
        EXPECT_EQ(error, c.error);
    }
}

// The object name runs to the end of the line, so it needs no quotes around its space. Press and
// release are separate entries, and the hold is the gap between their times: pressed at 1,
// released at 1 + 2.5 = 3.5.
TEST(InputScriptTest, PressAndReleaseHoldAHoldButtonByItsObjectName) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at 1\npress Gas Pedal\nwait 2.5\nrelease Gas Pedal\naxis Tilt -0.4\n",
                                   "s.txt", s, error))
        << error;
    const auto& l = s.Lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].kind, ScriptLine::Kind::Press);
    EXPECT_EQ(l[0].name, "Gas Pedal");
    EXPECT_EQ(l[0].at, 1);
    EXPECT_EQ(l[0].lineNumber, 2);
    EXPECT_EQ(l[1].kind, ScriptLine::Kind::Release);
    EXPECT_EQ(l[1].name, "Gas Pedal");
    EXPECT_EQ(l[1].at, 3.5);
    EXPECT_EQ(l[2].kind, ScriptLine::Kind::Axis);
    EXPECT_EQ(l[2].name, "Tilt");
    // -0.4 has no exact binary form, so the value is compared as a float with a few units of
    // rounding allowed.
    EXPECT_FLOAT_EQ(l[2].x, -0.4f);
}

// The message has the path but no line number, since the failure comes before there is a line to
// point at.
TEST(InputScriptTest, AMissingFileIsAnError) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/input.txt", s, error));
    EXPECT_EQ(error, "/nonexistent/input.txt: cannot read the input script");
}

}  // namespace
}  // namespace rc

namespace rc {

// The acting and checking verbs are checked against the registered classes before any frame runs.
TEST(InputScriptTest, ActingAndCheckingLinesAreCheckedAgainstTheRegistry) {
    // Must come before the table: without the registered classes, the cases about fields,
    // operations and argument types would fail earlier, with the message for an unknown class.
    RegisterGameComponentTypes();
    // Targets are written as path, component and member, or as type and field for 'set'. The cases
    // go from finding the class, to its member, to the number of arguments, to each argument's
    // type, and each message names the first part that doesn't fit. Whole numbers must be written
    // plainly, so 1e3 is refused although its value is whole.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"set Shop.Nonsense.currency = 1\n", "s.txt:1: no component class is named \"Nonsense\""},
        {"set Shop.ShopController.money = 1\n", "s.txt:1: ShopController has no setting \"money\""},
        {"set ShopController.currency = ten\n",
         "s.txt:1: \"ten\" is not a value for ShopController.currency (a whole number from -2147483648 to "
         "2147483647)"},
        {"set Shop.ShopController.currency\n",
         "s.txt:1: expected 'set PATH.Component.field = VALUE' or 'set Type.field = VALUE'"},
        {"call Shop.ShopController.Refund\n",
         "s.txt:1: ShopController has no operation \"Refund\" (operations: SaveCurrency, UpdateCurrencyUI, "
         "ShowShop, CloseShop, ShowDialog, CloseDialog, DialogYes, CloseLockUI, AddCurrency, CanBuy, "
         "SetShopItem, SetListItem, UpdateLockUI)"},
        {"call Shop.ShopController.AddCurrency\n", "s.txt:1: AddCurrency takes 1 argument (value), not 0"},
        {"call Shop.ShopController.AddCurrency 1e3\n",
         "s.txt:1: argument 1 of AddCurrency (value): \"1e3\" is not a whole number from -2147483648 to "
         "2147483647"},
        {"call Shop.ShopController.UpdateLockUI maybe\n",
         "s.txt:1: argument 1 of UpdateLockUI (unlocked): \"maybe\" is not true or false"},
        {"call \"Design Camera.ZoZiDesigner.ChangeState\" Flying\n",
         "s.txt:1: argument 1 of ChangeState (newState): \"Flying\" is not one of Node (0), Road (1), Cell "
         "(2)"},
        {"call \"Design Camera.ZoZiDesigner.SampleMinHeight\" (1, 2, 3) (1, 2\n",
         "s.txt:1: a bracket is not closed"},
        {"call Ads.AdsManager.SetKeys \"a b\n", "s.txt:1: a double quote is not closed"},
        {"expect Shop.ShopController.currency\n",
         "s.txt:1: expected 'TARGET OP VALUE' with OP one of == != < <= > >= ~="},
        {"expect Shop.ShopController.currency < \"ten\"\n",
         "s.txt:1: '<' compares numbers, and \"\"ten\"\" is not one"},
        {"expect Shop.ShopController.currency ~= 3\n",
         "s.txt:1: expected '~= VALUE within TOLERANCE' with a tolerance of 0 or more"},
        {"expect \"Design Camera.ZoZiDesigner.state\" == Flying\n",
         "s.txt:1: \"Flying\" is not a value of ZoZiDesigner.state"},
        {"expect count(Can) == three\n", "s.txt:1: count() compares with a whole number, not \"three\""},
        {"expect log Loaded\n", "s.txt:1: expected 'log \"TEXT\"...' or 'log 'TEXT'...'"},
        {"expect log \"a\"b\n", "s.txt:1: expected 'log \"TEXT\"...' or 'log 'TEXT'...'"},
        {"expect count(log 'Loaded) > 1\n", "s.txt:1: expected 'count(log \"TEXT\")' or 'count(log 'TEXT')'"},
        {"expect count(log 'a' 'b') > 1\n", "s.txt:1: expected 'count(log \"TEXT\")' or 'count(log 'TEXT')'"},
        {"expect Menu.Object.visible == true\n",
         "s.txt:1: an object has no fact \"visible\" (facts: name, path, tag, layer, active, activeSelf, "
         "activeInHierarchy)"},
        {"expect Menu.Object.active == yes\n", "s.txt:1: \"yes\" is not a value of Object.active"},
        {"expect Menu.Object.layer >= two\n", "s.txt:1: \"two\" is not a value of Object.layer"},
        {"expect RenderSettings.fogColour == (1, 1, 1)\n",
         "s.txt:1: RenderSettings has no fact \"fogColour\" (facts: fog, fogColor, fogDensity, fogMode, "
         "fogStartDistance, fogEndDistance, ambientLight, skybox)"},
        {"expect RenderSettings.fog == 1\n", "s.txt:1: \"1\" is not a value of RenderSettings.fog"},
        {"expect RenderSettings.fogMode < 2\n", "s.txt:1: \"2\" is not a value of RenderSettings.fogMode"},
        {"expect AdSandbox.banner#0.visible == true\n",
         "s.txt:1: expected AdSandbox.banner or AdSandbox.banner#N with N from 1, not "
         "\"AdSandbox.banner#0\""},
        {"expect \"Terrain at 1 x.height\" > 0\n",
         "s.txt:1: expected 'Terrain at X Z' with two finite numbers, not \"Terrain at 1 x\""},
        {"expect \"AudioMixer on Shop.sound\" == success\n",
         "s.txt:1: AudioMixer on Shop has no fact \"sound\" (facts: voices, clip, clips, oneShot, time, "
         "volume)"},
        {"wait until count(Can) == 1 timeout 0\n",
         "s.txt:1: expected 'timeout SECONDS' with more than 0 seconds"},
        {"instantiate SodaCan at 1 2 nan\n",
         "s.txt:1: expected 'instantiate TEMPLATE at X Y Z' with finite numbers"},
        {"destroy\n", "s.txt:1: 'destroy' needs an object path"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", s, error)) << c.text;
        // Several messages list the operations or facts that do exist. Adding, renaming or
        // reordering an operation of ShopController therefore changes the expected text above.
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScriptTest, WaitUntilAndConditionsKeepTheirParts) {
    // The 'enable' lines below depend on this, because the parser must know which words are
    // component classes.
    RegisterGameComponentTypes();
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        InputScript::Parse("at 2\nwait until My Truck.Rigidbody.mass ~= 12 within 0.5 timeout 3\n"
                           "wait 1\nexpect \"Design Camera.ZoZiDesigner.state\" == Road\n"
                           "enable Truck.Rigidbody\nenable Can.v2\nwait until log \"a timeout 3\"\n",
                           "s.txt", s, error))
        << error;
    // Seven lines of text give five entries: 'at 2' and 'wait 1' only move the clock, while 'wait
    // until' is an entry.
    ASSERT_EQ(s.Lines().size(), 5u);
    const ScriptLine& wait = s.Lines()[0];
    EXPECT_EQ(wait.kind, ScriptLine::Kind::WaitUntil);
    // The timeout is kept as the entry's own limit and is not added to the script's clock;
    // otherwise the next entry would start at 2 + 3 + 1 = 6 instead of 3.
    EXPECT_EQ(wait.seconds, 3);
    // The target is split from the right, at the dots before 'mass' and 'Rigidbody', so the space
    // in the path needs no quotes.
    EXPECT_EQ(wait.condition.path, "My Truck");
    EXPECT_EQ(wait.condition.number, 12);
    EXPECT_EQ(wait.condition.tolerance, 0.5);
    EXPECT_EQ(s.Lines()[1].at, 3);                    // 'wait 1' after 'at 2', not a wait until
    EXPECT_EQ(s.Lines()[1].condition.expected, "1");  // the enumeration's name reads as its number
    // The same verb gives two kinds of entry. A last part that names a registered class, as
    // Rigidbody does, makes it a component of the object before the dot.
    EXPECT_EQ(s.Lines()[2].kind, ScriptLine::Kind::EnableComponent);
    EXPECT_EQ(s.Lines()[3].kind, ScriptLine::Kind::EnableObject);  // "v2" is no class: an object's name
    EXPECT_EQ(s.Lines()[3].name, "Can.v2");
    EXPECT_EQ(s.Lines()[4].condition.logTexts,
              std::vector<std::string>{"a timeout 3"});  // quoted: the text's, not a timeout
    // With no timeout outside the quotes, the default limit applies.
    EXPECT_EQ(s.Lines()[4].seconds, InputScript::kDefaultWaitSeconds);
}

}  // namespace rc

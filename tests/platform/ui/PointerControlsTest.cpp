/*
 * Drives PointerControls with scripted presses, moves, releases and cancels from a mouse and
 * numbered fingers, then checks whether the hold button reads held, whether the button reads
 * pressed and how many clicks reach a listener. The fixture places both controls, and its Run
 * method turns a short text step into one call on the shared PointerControls. Table tests collect
 * one character per step, so a mismatch shows which step went wrong. Pointer state carries over
 * between steps and rows, so the table loops let go of every pointer between rows.
 */
#include "platform/ui/PointerControls.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/EngineSystem.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/ScreenRect.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// A screen cover that a test shows and hides, recording the presses it gets.
class FakeCover : public EngineSystem, public ScreenCover {
public:
    // May be flipped between presses: the cover test puts fingers down first and shows the cover
    // afterwards.
    bool showing = false;
    // Kept in order of arrival, so a test can compare both the order and the positions of the
    // presses the cover took.
    std::vector<Vector2> presses;

    // Ignores both arguments and answers with fixed rectangles, so it suits only the 800 x 600
    // screen set up below.
    std::optional<Card> CoverCard(int, int) const override {
        if (!showing) return std::nullopt;
        return Card{"cover", {}, {0, 0, 800, 600}, {700, 0, 100, 50}};
    }
    void PressCover(Vector2 at, int, int) override { presses.push_back(at); }
};

// A hold button "Gas" at (0, 0, 100, 100) and a button "Go" at (200, 0, 100, 100) on an 800 x 600 screen.
class PointerControlsTest : public testing::EngineFixture {
protected:
    // The size is set in the constructor because GoogleTest runs that before SetUp.
    PointerControlsTest() {
        options.screenWidth = 800;
        options.screenHeight = 600;
    }

    void SetUp() override {
        // Must come before Placed, which dereferences engine.
        EngineFixture::SetUp();
        gas = &Placed("Gas", 0).AddComponent<HoldButton>();
        go = &Placed("Go", 200).AddComponent<Button>();
        // Registered before a test can add its own listener, so this count goes up even when a
        // later listener throws.
        go->AddListener([this] { ++clicks; });
    }

    SceneObject& Placed(const char* name, float x) {
        SceneObject& o = engine->CreateObject(name);
        // Anchor and pivot both name the top-left corner, so x is the distance from the left edge
        // and the top edges meet. With x = 200 the control covers 200 to 300 across and 0 to 100
        // down, which is why a pointer at (250, 50) lands on it.
        o.AddComponent<ScreenRect>([&](ScreenRect& r) {
            r.anchor = {0, 1};
            r.pivot = {0, 1};
            r.position = {x, 0};
            r.size = {100, 100};
        });
        return o;
    }

    // Any other word, or a step without a place, falls through to (500, 500), outside both
    // controls.
    static Vector2 Where(const std::string& place) {
        if (place == "gas") return {50, 50};
        if (place == "go") return {250, 50};
        if (place == "edge") return {299.5f, 99.5f};  // the button's last pixel
        return {500, 500};                            // "off": no control
    }

    // Runs "press ID PLACE", "move ID PLACE", "release ID PLACE", "cancel ID" or "cancel-all" (ID "m" is the
    // mouse) and answers whether the gas reads held afterwards: 'H' or '.'.
    char Run(const std::string& op) {
        std::istringstream in(op);
        std::string verb, who, place;
        in >> verb >> who >> place;
        // "cancel-all" names no pointer, so who stays empty; the "0" keeps std::stoll from
        // throwing, and that branch never uses the id.
        const PointerControls::PointerId id =
            who == "m" ? PointerControls::kMouse : std::stoll(who.empty() ? "0" : who);
        const Vector2 at = Where(place);
        // The result of Press is dropped here, so the cover test, which needs it, calls Press
        // directly.
        if (verb == "press")
            controls.Press(*engine, id, at.x, at.y);
        else if (verb == "move")
            controls.Move(*engine, id, at.x, at.y);
        else if (verb == "release")
            controls.Release(*engine, id, at.x, at.y);
        else if (verb == "cancel")
            controls.Cancel(id);
        else if (verb == "cancel-all")
            controls.CancelAll();
        else
            ADD_FAILURE() << "unknown step " << op;
        return gas->isHeld() ? 'H' : '.';
    }

    // Remembers which pointers are down between calls to Run, which is what lets one step depend
    // on those before it.
    PointerControls controls;
    HoldButton* gas = nullptr;
    Button* go = nullptr;
    // A running total: the first table test zeroes it for each row, while the failing-click test
    // counts on it growing from 1 to 2.
    int clicks = 0;
};

TEST_F(PointerControlsTest, SeveralPointersHoldAndClickEachOnTheirOwn) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        const char* held;  // the gas after each step
        int clicks;
    };
    // A control belongs to the pointer that pressed it, wherever that pointer goes next. In the
    // sliding row the gas reads H after the press and after both moves, then '.' on release; that
    // release is over the button but its press was not, so the result is "HHH." with no click.
    const Case cases[] = {
        {"a mouse click on the button", {"press m go", "release m go"}, "..", 1},
        {"pressed on its last pixel", {"press m edge", "release m edge"}, "..", 1},
        {"released off the button", {"press 1 go", "release 1 off"}, "..", 0},
        {"pressed off, released on it", {"press 1 off", "release 1 go"}, "..", 0},
        {"slid off the button and back",
         {"press 1 go", "move 1 off", "move 1 go", "release 1 go"},
         "....",
         1},
        {"the gas stays held while its finger slides off it",
         {"press 1 gas", "move 1 off", "move 1 go", "release 1 go"},
         "HHH.",
         0},
        {"two fingers on the gas: held until both leave",
         {"press 1 gas", "press 2 gas", "release 1 gas", "release 2 off"},
         "HHH.",
         0},
        {"the mouse and a finger on the gas",
         {"press m gas", "press 1 gas", "release m off", "release 1 gas"},
         "HHH.",
         0},
        {"another finger taps the button while the gas is held",
         {"press 1 gas", "press 2 go", "release 2 go", "release 1 gas"},
         "HHH.",
         1},
        {"another finger's release on the button is not a click",
         {"press 1 go", "press 2 off", "release 2 go", "release 1 off"},
         "....",
         0},
        {"two fingers tap the button: two clicks",
         {"press 1 go", "press 2 go", "release 2 go", "release 1 go"},
         "....",
         2},
        {"cancelling all lets go without a click",
         {"press 1 gas", "press 2 go", "cancel-all", "release 2 go", "release 1 gas"},
         "HH...",
         0},
        {"a cancelled finger lets go of its own controls only",
         {"press 1 gas", "press 2 gas", "cancel 2", "press 3 go", "cancel 3", "release 3 go",
          "release 1 gas"},
         "HHHHHH.",
         0},
        {"a second press of one pointer ends its first",
         {"press 1 gas", "press 1 off", "release 1 off"},
         "H..",
         0},
        {"pressed twice on the gas, released once",
         {"press 1 gas", "press 1 gas", "release 1 gas"},
         "HH.",
         0},
        {"a release of a pointer that never pressed", {"release 5 go", "move 5 gas", "cancel 5"}, "...", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both resets keep a row that failed halfway from passing its pointers or clicks on to the
        // next row.
        controls.CancelAll();
        clicks = 0;
        std::string held;
        for (const std::string& step : c.steps) held += Run(step);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(clicks, c.clicks);
        // Every row releases or cancels each pointer it pressed, so a count above zero means a
        // finished pointer is still remembered.
        EXPECT_EQ(controls.pointersDown(), 0u);
    }
}

// The button reads pressed (drawn pushed in) from a pointer's press on it until the last pointer on it lets
// go, whether or not the release clicks; a copy starts unpressed, and a button that cannot be pressed never
// reads so.
TEST_F(PointerControlsTest, AButtonReadsPressedWhileAPointerThatPressedItIsDown) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        const char* pressed;  // the button after each step
    };
    // Sliding off does not end the pressed look: "released elsewhere" still reads P after the move
    // and '.' only after the release, hence "PP.".
    const Case cases[] = {
        {"press and release on it", {"press 1 go", "release 1 go"}, "P."},
        {"released elsewhere", {"press 1 go", "move 1 off", "release 1 off"}, "PP."},
        {"two pointers", {"press 1 go", "press 2 go", "release 1 go", "release 2 go"}, "PPP."},
        {"cancelled", {"press m go", "cancel m"}, "P."},
        {"all cancelled", {"press 1 go", "press 2 go", "cancel-all"}, "PP."},
        {"pressed elsewhere", {"press 1 gas", "press 2 off"}, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pressed;
        for (const std::string& step : c.steps) {
            Run(step);
            pressed += go->isPressed() ? 'P' : '.';
        }
        EXPECT_EQ(pressed, c.pressed);
        // The last row leaves two pointers down; they are let go here so that the checks after the
        // loop start with none.
        controls.CancelAll();
    }
    // This pointer stays down to the end of the test. Were it released, the button would read
    // unpressed anyway and the two checks below would prove nothing.
    Run("press 1 go");
    const Button copy(*go);
    EXPECT_FALSE(copy.isPressed());
    go->interactable = false;
    EXPECT_FALSE(go->isPressed());
}

// Finger 1 holds the gas throughout the throwing click, so the test also shows that one pointer's
// failure leaves another pointer's hold able to end normally.
TEST_F(PointerControlsTest, AFailingClickIsLoggedAndTheControlsGoOn) {
    go->AddListener([] { throw std::runtime_error("boom"); });
    Run("press 1 gas");
    Run("press 2 go");
    Run("release 2 go");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in Button.Click on \"Go\": boom"));
    EXPECT_EQ(clicks, 1);  // the listener before the failing one ran
    EXPECT_EQ(Run("release 1 gas"), '.');
    // The throwing listener is still registered, so this click fails too; the count reaches 2
    // because the counting listener runs first.
    Run("press 2 go");
    Run("release 2 go");
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerControlsTest, ACoverTakesEveryPressAndLeavesNothingHeldOrClicked) {
    FakeCover& cover = engine->AddSystem<FakeCover>();
    EXPECT_FALSE(PointerControls::Covered(*engine));
    // Down before the cover shows.
    EXPECT_FALSE(controls.Press(*engine, 1, 50, 50));
    EXPECT_FALSE(controls.Press(*engine, 2, 250, 50));
    cover.showing = true;
    EXPECT_TRUE(PointerControls::Covered(*engine));

    // True means the cover took the press. Finger 3 therefore never pressed the button, and its
    // release over it does not click.
    EXPECT_TRUE(controls.Press(*engine, 3, 250, 50));  // the button beneath
    EXPECT_TRUE(controls.Press(*engine, 4, 50, 50));   // the gas beneath, a second finger
    controls.Release(*engine, 3, 250, 50);
    controls.Release(*engine, 2, 250, 50);  // pressed on the button before: no click under the cover
    controls.Release(*engine, 1, 50, 50);
    // Finger 4 is still down over the gas at this point, but its press went to the cover, so
    // lifting finger 1 is enough to end the hold.
    EXPECT_FALSE(gas->isHeld());  // its finger lifted, so no stuck pedal
    controls.Release(*engine, 4, 50, 50);
    EXPECT_FALSE(gas->isHeld());
    EXPECT_EQ(clicks, 0);
    // Only fingers 3 and 4 appear, since fingers 1 and 2 went down before the cover showed.
    EXPECT_EQ(cover.presses, (std::vector<Vector2>{{250, 50}, {50, 50}}));

    cover.showing = false;
    EXPECT_FALSE(controls.Press(*engine, 1, 250, 50));
    controls.Release(*engine, 1, 250, 50);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace rc

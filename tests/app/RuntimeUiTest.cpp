/*
 * Checks the text dump of a live interface and the scripted click that presses a button by its
 * object's name. The tests build a small object tree in an Engine of their own. The two dump tests
 * step it once, so that Runtime::DumpUi has a frame number and an interface pass to report, and
 * compare the whole output as one string. The click test needs no step, because
 * AutoplayDriver::Click has run the button's listeners by the time it returns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"
#include "scenes/AutoplayDriver.h"

namespace rc {
namespace {

// Shows the immediate-mode prompt a fixture draws while the player stands at it.
class Prompt : public Component {
public:
    void OnGUI() override {
        GuiStyle style;
        style.fontSize = 35;
        style.normal.textColor = Color::White();
        Gui::Label({590, 377.5f, 200, 45}, "Press E to open/close railcar", style);
    }
};

TEST(RuntimeUiTest, ListsActiveWidgetsInHierarchyOrderThenTheLastInterfacePass) {
    Engine engine;
    SceneObject& canvas = engine.CreateObject("Canvas");
    SceneObject& panel = engine.CreateObject("Panel", &canvas.transform());
    engine.CreateObject("Board").AddComponent<Text>().text = "Next demo train";
    panel.AddComponent<FilledSprite>().SetFill(0.25f);
    engine.CreateObject("Score", &panel.transform()).AddComponent<TextLabel>().text = "SCORE: 37";
    SceneObject& hidden = engine.CreateObject("Hidden", &panel.transform());
    hidden.AddComponent<TextLabel>().text = "not shown";
    engine.CreateObject("Inside", &hidden.transform()).AddComponent<TextLabel>().text = "not shown either";
    // Deactivating the parent is enough to drop both labels: Inside's own active flag is not
    // touched, yet the expected dump leaves it out along with Hidden.
    hidden.SetActive(false);
    // Created last but a child of the first root: it comes before the second root.
    engine.CreateObject("Fuel", &canvas.transform()).AddComponent<Slider>().SetValue(0.75f);
    Button& buy = engine.CreateObject("Buy", &panel.transform()).AddComponent<Button>();
    buy.AddListener([] {});
    // A disabled widget on an active object keeps its line in the dump, ending in "disabled",
    // whereas an inactive object leaves no line at all.
    buy.SetEnabled(false);
    engine.CreateObject("Railcar").AddComponent<Prompt>();
    engine.Step(1.0 / 60);

    std::ostringstream out;
    Runtime::DumpUi(engine, out);
    EXPECT_EQ(out.str(),
              "dump-ui at frame 1\n"
              "  Canvas/Panel [FilledSprite] sprite \"\" fill 0.25 enabled\n"
              "  Canvas/Panel/Score [TextLabel] \"SCORE: 37\" enabled\n"
              "  Canvas/Panel/Buy [Button] onClick [callback] disabled\n"
              "  Canvas/Fuel [Slider] value 0.75 enabled\n"
              "  Board [Text] \"Next demo train\" enabled\n"
              "  gui: Label (590, 377.5, 200, 45) \"Press E to open/close railcar\" colour (1, 1, 1, 1)\n");
}

TEST(RuntimeUiTest, SaysSoWhenThereIsNothingToShow) {
    Engine engine;
    engine.CreateObject("Cube");
    engine.Step(1.0 / 60);
    std::ostringstream out;
    Runtime::DumpUi(engine, out);
    EXPECT_EQ(out.str(), "dump-ui at frame 1\n  (no widgets)\n  gui: (nothing drawn)\n");
}

TEST(RuntimeUiTest, AClickGoesToTheFirstActiveObjectOfThatName) {
    Engine engine;
    std::vector<std::string> clicks;
    auto addBuy = [&](const char* which) {
        Button& b = engine.CreateObject("Buy").AddComponent<Button>();
        b.AddListener([&clicks, which] { clicks.push_back(which); });
        return &b;
    };
    // The inactive button is created first, so a lookup by name alone would land on it; the click
    // has to pass over it to the next one.
    addBuy("hidden")->sceneObject().SetActive(false);
    Button* shown = addBuy("shown");
    addBuy("second");
    EXPECT_TRUE(AutoplayDriver::Click(engine, "Buy"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"shown"}));

    LogCapture log;
    // The button added last is still active and interactable, yet the click fails instead of
    // falling through to it: the first active object of that name settles the outcome.
    shown->interactable = false;
    EXPECT_FALSE(AutoplayDriver::Click(engine, "Buy"));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "click: no active, interactable button is named \"Buy\""));
}

}  // namespace
}  // namespace rc

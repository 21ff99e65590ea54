/*
 * Tests how a Button runs the actions bound to it: plain callbacks, callbacks tied to a component,
 * and operations found by name. Each action appends a line to one shared list, so a test can
 * compare what ran and in which order. The cases cover buttons that cannot be pressed, targets
 * that are destroyed, names that do not exist, and copies made from a template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// At file scope so that Door and the callbacks without captures can reach it. It outlives each
// test, so SetUp clears it.
std::vector<std::string> calls;

// A component with an operation that buttons bind by name.
class Door : public Component {
public:
    static void Settings(SettingList<Door>& s) { s.Operation("Open", &Door::Open); }
    // The object's name goes into the entry so that doors on different objects can be told apart.
    void Open() { calls.push_back(sceneObject().name + ".Open"); }
};

class ButtonTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        calls.clear();
        EngineFixture::SetUp();
        door = &engine->CreateObject("Door").AddComponent<Door>();
        button = &engine->CreateObject("OpenButton").AddComponent<Button>();
    }
    Door* door = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, AClickRunsTheBoundActionsInOrder) {
    button->AddListener([] { calls.push_back("first"); });
    ASSERT_TRUE(button->AddOperation(*door, "Open"));
    button->AddListener(*door, [] { calls.push_back("third"); });
    EXPECT_TRUE(button->Click());
    // The second click shows that running the actions leaves them bound.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first", "Door.Open", "third", "first", "Door.Open", "third"}));
}

TEST_F(ButtonTest, AButtonThatCannotBePressedDoesNothing) {
    button->AddOperation(*door, "Open");
    const struct {
        const char* name;
        // Each row turns off exactly one of the three, so each is shown to block a click by
        // itself.
        bool interactable, enabled, active;
    } cases[] = {
        {"not interactable", false, true, true},
        {"disabled", true, false, true},
        {"inactive", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the three flags in each round, which also restores the one that the round before
        // turned off.
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        button->sceneObject().SetActive(c.active);
        EXPECT_FALSE(button->Click());
        EXPECT_TRUE(calls.empty());
    }
    // With the flags back on, the same button works, so the refusals above came from the flags and
    // not from a missing action.
    button->interactable = true;
    button->SetEnabled(true);
    button->sceneObject().SetActive(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ButtonTest, ActionsWhoseTargetIsGoneAreSkipped) {
    button->AddOperation(*door, "Open");
    button->AddListener(*door, [] { calls.push_back("door callback"); });
    button->AddListener([] { calls.push_back("free callback"); });
    // Takes away the target of the first two actions. The third has no target and must still run,
    // even though it comes after them.
    engine->DestroyImmediate(door->sceneObject());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"free callback"}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Button \"OpenButton\": skipped an action whose target is gone"));
}

TEST_F(ButtonTest, BindingAnUnknownOperationIsRefused) {
    EXPECT_FALSE(button->AddOperation(*door, "Close"));
    // A refused binding must not leave an empty action behind.
    EXPECT_TRUE(button->onClick.empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Button \"OpenButton\": Door has no operation \"Close\" to bind"));
}

TEST_F(ButtonTest, ACopiedButtonActsOnTheCopiedTarget) {
    SceneObject& prefab = engine->CreateTemplate("Shed");
    Door& shedDoor = engine->CreateObject("ShedDoor", &prefab.transform()).AddComponent<Door>();
    Button& shedButton = engine->CreateObject("ShedButton", &prefab.transform()).AddComponent<Button>();
    shedButton.AddOperation(shedDoor, "Open");
    shedButton.AddOperation(*door, "Open");  // outside the copied tree: stays on the original

    SceneObject& copy = engine->Instantiate(prefab);
    Button* copied = copy.GetComponentInChildren<Button>();
    ASSERT_NE(copied, nullptr);
    // The template goes before the click. An action still aimed at the template's door would now
    // be skipped, so ShedDoor.Open can only come from the copy's own door.
    engine->DestroyImmediate(prefab);
    copied->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"ShedDoor.Open", "Door.Open"}));
    EXPECT_NE(copied->onClick[0].target.Get(), nullptr);
    // Each action reads as object, component and operation.
    EXPECT_EQ(copied->UiContent(), "onClick [ShedDoor.Door.Open, Door.Door.Open]");
}

}  // namespace
}  // namespace rc

#include "platform/ui/WidgetLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class WidgetLayoutTest : public testing::EngineFixture {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the screen size is already there
    // when the fixture sets itself up.
    WidgetLayoutTest() {
        options.screenWidth = 800;
        options.screenHeight = 600;
    }

    SceneObject& Placed(const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size,
                        Transform* parent = nullptr) {
        SceneObject& o = engine->CreateObject(name, parent);
        o.AddComponent<ScreenRect>([&](ScreenRect& r) {
            r.anchor = anchor;
            r.pivot = pivot;
            r.position = position;
            r.size = size;
        });
        return o;
    }
};

TEST_F(WidgetLayoutTest, AScreenRectPlacesItsWidgetsByAnchorPivotAndOffset) {
    // Bottom-right corner, 10 px in from both edges: in interface coordinates (origin top-left).
    Placed("Pedal", {1, 0}, {1, 0}, {-10, 10}, {100, 50}).AddComponent<HoldButton>();
    // Centred on the top edge.
    Placed("Title", {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 40}).AddComponent<TextLabel>();
    const auto entries = WidgetLayout::Compute(*engine);
    ASSERT_EQ(entries.size(), 2u);
    // The right edge is 800 - 10 = 790 and the bottom edge 600 - 10 = 590, so the corner lies at
    // (690, 540).
    EXPECT_EQ(entries[0].rect, Rect(690, 540, 100, 50));
    // Centre at 800 / 2 = 400, less half the width of 200, gives x = 300.
    EXPECT_EQ(entries[1].rect, Rect(300, 0, 200, 40));

    // Anchors follow the screen when it changes size.
    engine->screen.width = 1000;
    // Just x moves with the width: 1000 - 10 - 100 = 890.
    EXPECT_EQ(WidgetLayout::Compute(*engine)[0].rect, Rect(890, 540, 100, 50));
}

TEST_F(WidgetLayoutTest, TheInterfaceScaleShrinksOffsetsSizesAndTheColumnButKeepsAnchors) {
    Placed("Pedal", {1, 0}, {1, 0}, {-10, 10}, {100, 50}).AddComponent<HoldButton>();
    engine->CreateObject("Speed").AddComponent<TextLabel>().fontSize = 20;
    engine->screen.interfaceScale = 0.5f;
    const auto entries = WidgetLayout::Compute(*engine);
    ASSERT_EQ(entries.size(), 2u);
    // Still in the bottom-right corner, half as far in and half as big.
    EXPECT_EQ(entries[0].rect, Rect(745, 570, 50, 25));
    EXPECT_EQ(entries[1].rect, Rect(5, 5, 120, 16));  // the column's slot: (20 * 1.4 + 4) * 0.5 high
    EXPECT_EQ(entries[1].scale, 0.5f);
    // A hit test works on the scaled rectangles.
    EXPECT_NE(WidgetLayout::HitTest(entries, 790, 590), nullptr);
    EXPECT_EQ(WidgetLayout::HitTest(entries, 700, 560), nullptr);
}

TEST(WidgetLayoutFitScale, FitsTheReferenceLayoutByTheTighterSideAndNeverGrows) {
    struct Case {
        float width, height, scale;
    } cases[] = {
        {1280, 800, 1},          // the screen the interfaces are made for
        {2560, 1600, 1},         // larger: unchanged
        {780, 1688, 0.609375f},  // a phone upright: by its width
        {1688, 780, 0.975f},     // the same phone turned: by its height
        {100, 50, WidgetLayout::kMinScale},
        {0, 800, 1},  // no screen yet
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WidgetLayout::FitScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST_F(WidgetLayoutTest, ChildrenWithoutTheirOwnRectSitOnTheirParentsAndUnplacedWidgetsStackDownTheLeft) {
    SceneObject& button = Placed("Shop", {0, 1}, {0, 1}, {20, -20}, {120, 40});
    button.AddComponent<Button>();
    // This label has no ScreenRect of its own, so it takes the button's; the labels after it have
    // no parent to take one from and go into the column.
    engine->CreateObject("Label", &button.transform()).AddComponent<TextLabel>().fontSize = 20;
    engine->CreateObject("Speed").AddComponent<TextLabel>().fontSize = 20;
    engine->CreateObject("Gear").AddComponent<TextLabel>().fontSize = 20;
    engine->CreateObject("Hidden").AddComponent<TextLabel>().SetEnabled(false);
    const auto entries = WidgetLayout::Compute(*engine);
    ASSERT_EQ(entries.size(), 4u) << "the disabled label takes no place";
    EXPECT_EQ(entries[0].rect, Rect(20, 20, 120, 40));
    EXPECT_EQ(entries[1].rect, entries[0].rect);
    EXPECT_TRUE(entries[1].inherited);
    // The height of a column row for font size 20: 28 + 4 = 32.
    const float row = 20 * 1.4f + 4;
    EXPECT_EQ(entries[2].rect,
              Rect(WidgetLayout::kColumnX, WidgetLayout::kColumnY, WidgetLayout::kColumnWidth, row));
    // The second row starts below the first and one gap, with no space left for the hidden label.
    EXPECT_EQ(entries[3].rect.y, WidgetLayout::kColumnY + row + WidgetLayout::kColumnGap);
}

TEST_F(WidgetLayoutTest, HitTestFindsTheTopmostControlUnderThePointer) {
    Button& below = Placed("Below", {0, 1}, {0, 1}, {0, 0}, {100, 100}).AddComponent<Button>();
    // An offset of (50, -50) from the top left covers 50 to 150 on both axes, so the two controls
    // overlap between 50 and 100.
    HoldButton& above = Placed("Above", {0, 1}, {0, 1}, {50, -50}, {100, 100}).AddComponent<HoldButton>();
    Placed("Text", {0, 1}, {0, 1}, {0, 0}, {400, 400})
        .AddComponent<TextLabel>();  // drawn last, takes no clicks
    const auto entries = WidgetLayout::Compute(*engine);
    const struct {
        float x, y;
        // At (75, 75) both controls match and the later one wins. At (300, 300) there is just the
        // text, which must not count as a hit.
        Component* expected;
    } cases[] = {{10, 10, &below}, {75, 75, &above}, {120, 120, &above}, {300, 300, nullptr}};
    for (const auto& c : cases) {
        const WidgetLayout::Entry* hit = WidgetLayout::HitTest(entries, c.x, c.y);
        EXPECT_EQ(hit ? hit->widget : nullptr, c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(WidgetLayoutTest, ASortingOrderLiftsAPanelAndItsChildrenOverLaterWidgetsButKeepsTheListOrder) {
    // A veil made first (as a panel kept across scenes is), a button on it with a rectangle of its own and
    // order 0 (it takes the veil's), then a scene's button under the same point, and one above the veil.
    SceneObject& veil = Placed("Veil", {0, 1}, {0, 1}, {0, 0}, {400, 400});
    veil.GetComponent<ScreenRect>()->sortingOrder = 5;
    veil.AddComponent<TextLabel>();
    Button& onVeil =
        Placed("OnVeil", {0, 1}, {0, 1}, {0, 0}, {100, 100}, &veil.transform()).AddComponent<Button>();
    Button& scene = Placed("Scene", {0, 1}, {0, 1}, {0, 0}, {100, 100}).AddComponent<Button>();
    SceneObject& top = Placed("Top", {0, 1}, {0, 1}, {50, -50}, {100, 100});
    top.GetComponent<ScreenRect>()->sortingOrder = 9;
    Button& above = top.AddComponent<Button>();
    const auto entries = WidgetLayout::Compute(*engine);
    ASSERT_EQ(entries.size(), 4u);
    // The list keeps dump-ui's order; drawing goes by order, the scene's button first.
    EXPECT_EQ(entries[2].widget, &scene);
    const auto drawn = WidgetLayout::InDrawingOrder(entries);
    std::vector<const Component*> order;
    for (const auto& e : drawn) order.push_back(e.widget);
    EXPECT_EQ(order,
              (std::vector<const Component*>{&scene, veil.GetComponent<TextLabel>(), &onVeil, &above}));
    // Presses go to what is drawn on top.
    const struct {
        float x, y;
        Component* expected;
    } cases[] = {{10, 10, &onVeil}, {75, 75, &above}, {120, 120, &above}};
    for (const auto& c : cases) {
        const WidgetLayout::Entry* hit = WidgetLayout::HitTest(entries, c.x, c.y);
        EXPECT_EQ(hit ? hit->widget : nullptr, c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(WidgetLayoutTest, AnObjectsCaptionIsDrawnAfterItsButtonWhateverTheComponentOrder) {
    SceneObject& o = engine->CreateObject("MissionButton");
    TextLabel& caption = o.AddComponent<TextLabel>();  // added first, as a scene may well do
    Button& button = o.AddComponent<Button>();
    const auto entries = WidgetLayout::Compute(*engine);
    ASSERT_EQ(entries.size(), 2u);
    // The caption has to come second, or the button's face would be drawn over it.
    EXPECT_EQ(entries[0].widget, &button);
    EXPECT_EQ(entries[1].widget, &caption);
    EXPECT_EQ(entries[0].rect.x, entries[1].rect.x);  // one slot for the object
}

}  // namespace
}  // namespace rc

/*
 * Runs the RLSelect component as a carousel of entries that wraps at both ends and as the switch
 * between a selection screen and a mission screen. The fixture builds both screens and a chosen
 * number of entries, and the tests read back the index and which entries are active.
 */
#include <gtest/gtest.h>

#include "mission/RLSelect.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class RLSelectTest : public testing::EngineFixture {
protected:
    RLSelect& Make(int count) {
        // The scope stays open until Make returns, so containers and items are in place before it
        // ends; the carousel test reads maxIndex right after, without a step.
        Engine::BuildScope scope(*engine);
        items.clear();
        SceneObject& screen = engine->CreateObject("Select");
        SceneObject& game = engine->CreateObject("Game");
        RLSelect& select = screen.AddComponent<RLSelect>();
        select.selectContainer = &screen;
        select.gameContainer = &game;
        for (int i = 0; i < count; ++i) {
            SceneObject& item = engine->CreateObject("Item" + std::to_string(i), &screen.transform());
            // Entries start inactive, so one that Shown reports was switched on by the component.
            item.SetActive(false);
            items.push_back(&item);
            select.items.push_back(&item);
        }
        return select;
    }
    // The entries shown, as their indices.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    std::vector<SceneObject*> items;
};

TEST_F(RLSelectTest, TheCarouselWrapsAroundBothWays) {
    struct Case {
        int count;
        const char* moves;  // L or R
        int index;
    } cases[] = {{3, "", 0},    {3, "L", 2},   {3, "LL", 1}, {3, "R", 1},
                 {3, "RRR", 0}, {3, "RRL", 1}, {1, "L", 0},  {1, "RR", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " entries, moves " << c.moves);
        RLSelect& select = Make(c.count);
        EXPECT_EQ(select.maxIndex, c.count - 1);
        // With 3 entries, LL goes 0, 2, 1.
        for (const char* m = c.moves; *m; ++m) *m == 'L' ? select.SwitchLeft() : select.SwitchRight();
        EXPECT_EQ(select.levelIndex, c.index);
        EXPECT_EQ(Shown(), std::vector<int>{c.index});
        // Make forgets the old pointers but leaves the old screen, so it is destroyed before the
        // next case builds another.
        engine->DestroyImmediate(select.sceneObject());
    }
}

TEST_F(RLSelectTest, TheSelectionScreenShowsFirstAndSwapsWithTheMissionScreen) {
    RLSelect& select = Make(2);
    select.gameContainer->SetActive(true);
    Step();
    EXPECT_TRUE(select.selectContainer->activeSelf());
    EXPECT_FALSE(select.gameContainer->activeSelf());
    select.CloseSelect();
    EXPECT_TRUE(select.gameContainer->activeSelf());
}

}  // namespace
}  // namespace rc

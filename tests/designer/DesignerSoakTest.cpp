#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "designer/DesignerFixture.h"

namespace rc::testing {
namespace {

class DesignerSoakTest : public DesignerFixture {
protected:
    // The designer's promises after every frame: at most one selection, and markers exactly while a road is
    // selected, one per control point, the ends inactive.
    void CheckInvariants(int frame) {
        ZoZiDesignerProbe p = probe();
        const int selections =
            (p.curData() != nullptr) + (p.curRoad() != nullptr) + (designer->curCell.Get() != nullptr);
        ASSERT_LE(selections, 1) << "frame " << frame;
        if (Road* road = p.curRoad()) {
            ASSERT_EQ(p.roadPoints().size(), road->controlPoints.size()) << "frame " << frame;
            for (size_t i = 0; i < p.roadPoints().size(); ++i) {
                ASSERT_NE(p.roadPoints()[i].Get(), nullptr) << "frame " << frame;
                ASSERT_EQ(p.roadPoints()[i]->activeSelf(), i != 0 && i + 1 != p.roadPoints().size())
                    << "frame " << frame;
            }
        } else {
            ASSERT_TRUE(p.roadPoints().empty()) << "frame " << frame;
            ASSERT_EQ(designer->selectedPoint.Get(), nullptr) << "frame " << frame;
            ASSERT_EQ(engine->Find("P1"), nullptr) << "frame " << frame;
        }
        if (Cell* cell = designer->curCell.Get()) {
            ASSERT_EQ(cell->graph.Get(), graph) << "frame " << frame;
        }
    }
};

TEST_F(DesignerSoakTest, RandomClicksKeysAndButtonsKeepTheInvariants) {
    Build([](ZoZiDesigner& d) {
        d.spacing = 100;  // a small grid city when the soak presses its button
        d.roadWidth = 10;
    });
    std::mt19937 random(20261223);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const float width = static_cast<float>(engine->screen.width),
                height = static_cast<float>(engine->screen.height);
    // The interface's buttons and toggles (centres, top-left origin).
    const float controls[][2] = {{35, 135},  {35, 165},  {35, 195}, {60, 225}, {95, 255}, {40, 375},
                                 {100, 135}, {100, 195}, {50, 285}, {50, 315}, {50, 345}};
    const char* keys[] = {"LeftControl", "RightControl", "F", "R", "W", "A", "S", "D", "Q", "E"};
    bool held[3] = {false, false, false};
    // How much of the designer the soak reached: frames with nodes, with a selected road, with a cell.
    int withNodes = 0, withRoad = 0, withCell = 0, withCellSelected = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        const unsigned what = pick(20);
        if (what < 6) {
            // Somewhere over the terrain, mostly near the middle where the roads are.
            const float x = width / 2 + static_cast<float>(static_cast<int>(pick(600)) - 300);
            const float y = height / 2 + static_cast<float>(static_cast<int>(pick(600)) - 300);
            engine->input.SetPointer({x, y});
        } else if (what < 8 && !held[0]) {
            // A whole click on one of the interface's controls.
            const auto& c = controls[pick(std::size(controls))];
            engine->input.SetPointer({c[0], height - c[1]});
            Step();
            CheckInvariants(frame);
            engine->input.PressButton(0);
            Step();
            CheckInvariants(frame);
            engine->input.ReleaseButton(0);
        } else if (what < 14) {
            const int button = static_cast<int>(pick(2));
            if (held[button])
                engine->input.ReleaseButton(button);
            else
                engine->input.PressButton(button);
            held[button] = !held[button];
        } else if (what < 17) {
            const char* key = keys[pick(std::size(keys))];
            if (engine->input.GetKey(key))
                engine->input.ReleaseKey(key);
            else
                engine->input.PressKey(key);
        } else if (what == 17) {
            engine->input.PressKey("Escape");
        } else if (what == 18) {
            engine->input.ReleaseKey("Escape");
        }
        Step();
        CheckInvariants(frame);
        if (HasFatalFailure()) return;
        withNodes += Nodes() > 0;
        withRoad += probe().curRoad() != nullptr;
        withCell += Cells() > 0;
        withCellSelected += designer->curCell.Get() != nullptr;
    }
    std::cout << "frames with nodes " << withNodes << ", a selected road " << withRoad << ", cells "
              << withCell << ", a selected cell " << withCellSelected << "\n";
    EXPECT_GT(withNodes, 0);
    EXPECT_GT(withRoad, 0);
    EXPECT_GT(withCell, 0);
    EXPECT_GT(withCellSelected, 0);
    EXPECT_EQ(engine->uncaughtErrors(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace rc::testing

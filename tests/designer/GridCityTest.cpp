#include <gtest/gtest.h>

#include <cmath>

#include "designer/DesignerFixture.h"

namespace rc::testing {
namespace {

class GridCityTest : public DesignerFixture {
protected:
    void SetUp() override {
        DesignerFixture::SetUp();
        terrainPosition = {0, 0, 0};
        terrainSize = {100, 20, 100};
        resolution = 65;
    }
    // Starts the routine as the interface does and steps until it ends; the progress after each frame.
    std::vector<float> RunGridCity(int limit = 1000) {
        std::vector<float> progress;
        designer->StartRoutine("CreateGridCity", designer->CreateGridCity());
        progress.push_back(designer->gridProgress);
        for (int i = 0; i < limit && designer->RunningRoutines("CreateGridCity") > 0; ++i) {
            Step();
            progress.push_back(designer->gridProgress);
        }
        return progress;
    }
};

TEST_F(GridCityTest, AHundredSquareAtSpacingTenGivesEightyOneNodesAndAHundredFortyFourRoads) {
    Build();
    const std::vector<float> progress = RunGridCity();
    EXPECT_EQ(probe().gridX(), 9);
    EXPECT_EQ(probe().gridY(), 9);
    EXPECT_EQ(Nodes(), 81);
    EXPECT_EQ(Roads(), 144);
    EXPECT_EQ(Cells(), 64);
    EXPECT_FALSE(probe().showGridProgress());
    for (const auto& c : graph->cells()) EXPECT_TRUE(c->lotsUseRoadHeight && c->generated());
    // One frame per node (the first placed as the routine starts), one per node's connections (all but the
    // last node), and one for the closing step, each shown as a share of 235 = 3 · 81 − 9 − 9 + 10.
    ASSERT_EQ(progress.size(), 81u + 80u + 1u);
    int counter = 235;
    std::vector<float> expected;
    auto shown = [&] { return std::nearbyint(static_cast<float>(counter - 235) / -235.0f * 100); };
    for (int i = 0; i < 81; ++i) {
        --counter;
        expected.push_back(shown());
    }
    for (int i = 0; i < 80; ++i) {
        counter -= ((i + 1) % 9 != 0 && i < 81 - 9) ? 2 : 1;
        expected.push_back(shown());
    }
    counter -= 10;
    expected.push_back(shown());
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(GridCityTest, PositionsWithoutTerrainGetNoNodeAndTheProgressStaysBelowAHundred) {
    Build();
    // Only the western half lies on the terrain layer: the designer's terrain itself is not on it.
    terrain->sceneObject().layer = Layers::kDefault;
    SceneObject& half = engine->CreateObject("West");
    half.layer = engine->layers.NameToLayer("Terrain");
    auto westData = std::make_shared<TerrainData>(33, Vector3{50, 20, 100});
    half.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = westData; });
    half.AddComponent<TerrainCollider>();
    const std::vector<float> progress = RunGridCity();
    EXPECT_EQ(Nodes(), 5 * 9);  // columns at x = 10 .. 50
    EXPECT_EQ(Roads(), 4 * 9 + 5 * 8);
    EXPECT_LT(progress.back(), 100);
    EXPECT_FALSE(probe().showGridProgress());
}

TEST_F(GridCityTest, TheClosingStepRunsEvenWhenNoNodeWasPlaced) {
    Build();
    terrain->sceneObject().layer = Layers::kDefault;
    const std::vector<float> progress = RunGridCity();
    EXPECT_EQ(Nodes(), 0);
    // No frame is spent on the misses: the first of the 80 connection steps (with nothing to connect) runs
    // as the routine starts, the other 79 and the closing step take a frame each.
    EXPECT_EQ(progress.size(), 1u + 79u + 1u);
    EXPECT_EQ(progress.back(), std::nearbyint((144.0f + 10) / 235 * 100));
    EXPECT_FALSE(probe().showGridProgress());
}

TEST_F(GridCityTest, ATerrainTooNarrowForOneColumnMakesNoGridAndSaysSo) {
    terrainSize = {14, 20, 100};
    Build();
    const std::vector<float> progress = RunGridCity();
    EXPECT_EQ(probe().gridX(), 0);
    EXPECT_EQ(Nodes(), 0);
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "too small"));
    EXPECT_EQ(progress.back(), 100);  // the closing step was all there was to do
    EXPECT_FALSE(probe().showGridProgress());
}

struct Rounding {
    float width;
    int columns;
};

class GridCityRoundingTest : public GridCityTest, public ::testing::WithParamInterface<Rounding> {};

TEST_P(GridCityRoundingTest, HalvesRoundToEven) {
    terrainSize = {GetParam().width, 20, 100};
    Build();
    RunGridCity();
    EXPECT_EQ(probe().gridX(), GetParam().columns);
    EXPECT_EQ(Nodes(), GetParam().columns * 9);
}

// (55 − 10) / 10 = 4.5 rounds to 4, (65 − 10) / 10 = 5.5 to 6.
INSTANTIATE_TEST_SUITE_P(Widths, GridCityRoundingTest, ::testing::Values(Rounding{55, 4}, Rounding{65, 6}));

}  // namespace
}  // namespace rc::testing

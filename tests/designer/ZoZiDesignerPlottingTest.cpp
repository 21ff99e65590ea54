#include <gtest/gtest.h>

#include <cmath>

#include "designer/DesignerFixture.h"

namespace rc::testing {
namespace {

class ZoZiDesignerPlottingTest : public DesignerFixture {
protected:
    GraphNode& NodeAt(Vector3 p) {
        GraphNode* node = graph->NewNode(p, 50);
        EXPECT_NE(node, nullptr);
        return *node;
    }
    // Height-map value of sample (x, z).
    float Sample(int x, int z) const { return data->GetHeights(x, z, 1, 1)[0][0]; }
    // The height-map sample column of a world x (and row of a world z) as the patches compute it.
    int Column(float worldX) const {
        return static_cast<int>((worldX - terrainPosition.x) / terrainSize.x *
                                static_cast<float>(resolution));
    }
};

TEST_F(ZoZiDesignerPlottingTest, NodesWithinTwoReachesGiveAPathOfJustTheirPositions) {
    Build();
    const GraphNode& a = NodeAt(Ground(0, 0));
    const GraphNode& b = NodeAt(Ground(8, 0));
    const std::vector<Vector3> path = designer->PlotPath(a, b, "unused");
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], a.position());
    EXPECT_EQ(path[1], b.position());
    EXPECT_TRUE(log.Contains("Plotting Node0 (0.00, 10.00, 0.00) Node1 (8.00, 10.00, 0.00)"));
    EXPECT_EQ(probe().dSample(), 1);
    EXPECT_EQ(probe().dSnap(), 10);
}

TEST_F(ZoZiDesignerPlottingTest, TheEndsTakeTurnsTheFrontFirstUntilTheyMeet) {
    Build();
    const GraphNode& a = NodeAt(Ground(0, 0));
    const GraphNode& b = NodeAt(Ground(100, 0));
    designer->nSample = 21;  // an odd fan has a ray straight at the goal
    const std::vector<Vector3> path = designer->PlotPath(a, b, "");
    EXPECT_EQ(probe().dSample(), 20);
    // On flat ground every step goes straight at the other end, f√2 = 7.07 long: after 13 steps the ends are
    // 8.1 apart and meet. The front took steps 0, 2, ..., 12 (7 of them), the back 1, 3, ..., 11 (6).
    ASSERT_EQ(path.size(), 2u + 13u);
    const float stride = 5 * std::sqrt(2.0f);
    for (int k = 0; k <= 7; ++k)
        EXPECT_NEAR(path[static_cast<size_t>(k)].x, stride * static_cast<float>(k), 1e-3) << k;
    for (int k = 0; k <= 6; ++k)
        EXPECT_NEAR(path[path.size() - 1 - static_cast<size_t>(k)].x, 100 - stride * static_cast<float>(k),
                    1e-3)
            << k;
    for (const Vector3& p : path) EXPECT_NEAR(p.y, 10, 1e-4);
    EXPECT_EQ(path.front(), a.position());
    EXPECT_EQ(path.back(), b.position());
}

TEST_F(ZoZiDesignerPlottingTest, AMarchWhoseEndsNeverMeetStopsAfterItsStepCount) {
    Build();
    // The start lies off the map, 120 from the end: the front's fans find nothing and it stays at the
    // not-found point, while the back walks on towards that point and never gets there.
    const GraphNode& a = NodeAt({420, 10, 300});
    const GraphNode& b = NodeAt(Ground(300, 300));
    log.Clear();
    const std::vector<Vector3> path = designer->PlotPath(a, b, "");
    EXPECT_EQ(probe().dSample(), 24);
    ASSERT_EQ(path.size(), 2u + 24u);
    // Forward list: the start and 12 not-found points (steps 0, 2, ..., 22); then the back's 12 samples.
    for (size_t i = 1; i <= 12; ++i) EXPECT_EQ(path[i], ZoZiDesigner::kNotFound) << i;
    for (size_t i = 13; i + 1 < path.size(); ++i) EXPECT_NE(path[i], ZoZiDesigner::kNotFound) << i;
    int warnings = 0;
    for (const LogLine& line : log.Lines()) warnings += line.text == "No position found in sampling";
    EXPECT_EQ(warnings, 12);
}

struct FanCase {
    const char* name;
    HeightSample strategy;
    int nSample;
    Vector3 expectedOffset;  // from the start, on the ground plane
};

TEST_F(ZoZiDesignerPlottingTest, FanTieRules) {
    Build();
    const float diagonal = 5;  // A = 5 (d + d × up), B = 5 (d − d × up); d = +z, d × up = −x
    const FanCase cases[] = {
        // Two rays, A and B, equally far off the line with equal scores: the first for an even grade, the
        // last for the other two.
        {"even grade, two rays", HeightSample::EvenElevation, 2, {-diagonal, 0, diagonal}},
        {"least climb, two rays", HeightSample::MinElevationDiff, 2, {diagonal, 0, diagonal}},
        {"lowest ground, two rays", HeightSample::MinElevation, 2, {diagonal, 0, diagonal}},
        // Three rays: the middle one points straight at the goal and wins.
        {"even grade, three rays", HeightSample::EvenElevation, 3, {0, 0, 5 * std::sqrt(2.0f)}},
        {"lowest ground, three rays", HeightSample::MinElevation, 3, {0, 0, 5 * std::sqrt(2.0f)}},
        // One ray: only A, 45 degrees off the line.
        {"one ray", HeightSample::MinElevationDiff, 1, {-diagonal, 0, diagonal}},
    };
    const Vector3 srt = Ground(20, 20), dst = Ground(20, 70);
    for (const FanCase& c : cases) {
        designer->nSample = c.nSample;
        designer->sampleType = c.strategy;
        const Vector3 p = c.strategy == HeightSample::EvenElevation ? designer->SampleEvenDiffHeight(srt, dst)
                          : c.strategy == HeightSample::MinElevation
                              ? designer->SampleMinHeight(srt, dst)
                              : designer->SampleMinDiffHeight(srt, dst);
        EXPECT_TRUE(Near(p, srt + c.expectedOffset)) << c.name;
    }
    EXPECT_FALSE(log.Contains("No position found in sampling"));
}

TEST_F(ZoZiDesignerPlottingTest, NoRaysOrAZeroFan) {
    Build();
    const Vector3 srt = Ground(20, 20);
    designer->nSample = 0;
    EXPECT_EQ(designer->SampleMinHeight(srt, Ground(20, 70)), ZoZiDesigner::kNotFound);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No position found in sampling"));
    // Start and goal at one place: every ray falls on the start itself.
    designer->nSample = 20;
    EXPECT_TRUE(Near(designer->SampleMinDiffHeight(srt, srt), srt));
}

TEST_F(ZoZiDesignerPlottingTest, GoingDownhillAnEvenGradeFavoursTheGroundThatDescendsLeast) {
    terrainPosition = {0, 0, 0};
    terrainSize = {100, 100, 100};
    resolution = 65;
    heightAt = [](int, int z) { return 0.9f - 0.005f * static_cast<float>(z); };
    Build();
    designer->nSample = 3;
    const Vector3 srt = Ground(50, 10), dst = Ground(50, 60);
    // The grade's step is positive going down as well, so the rays at the fan's edges (5 ahead) beat the
    // middle one (7.07 ahead, lower); the first edge wins the tie.
    EXPECT_TRUE(Near(designer->SampleEvenDiffHeight(srt, dst), Ground(45, 15)));
    // The lowest ground is the middle ray's.
    EXPECT_TRUE(Near(designer->SampleMinHeight(srt, dst), Ground(50, 10 + 5 * std::sqrt(2.0f))));
}

TEST_F(ZoZiDesignerPlottingTest, RoadKnotsEndWithTheInnerEndTwice) {
    Build();
    designer->curRoadWidth = 24;
    const std::vector<Vector3> knots = probe().RoadKnots(Ground(0, 0), Ground(100, 0));
    ASSERT_GE(knots.size(), 5u);
    EXPECT_TRUE(Near(knots[0], {12, 10, 0}));
    EXPECT_TRUE(Near(knots[1], {13, 10, 0}));
    const size_t n = knots.size();
    EXPECT_TRUE(Near(knots[n - 1], {88, 10, 0}));
    EXPECT_EQ(knots[n - 2], knots[n - 3]);
    EXPECT_TRUE(Near(knots[n - 2], {87, 10, 0}));
}

TEST_F(ZoZiDesignerPlottingTest, PlotRoadGameObjectMakesANamedRoadOutsideTheGraph) {
    Build();
    SceneObject& a = graph->NewNode(Ground(0, 0), 50)->sceneObject();
    SceneObject& b = graph->NewNode(Ground(100, 30), 50)->sceneObject();
    SceneObject& road = designer->PlotRoadGameObject(a, b, "Plotted");
    EXPECT_EQ(road.name, "Plotted");
    EXPECT_EQ(road.tag, "Road");
    EXPECT_NE(road.layer, engine->layers.NameToLayer("Road"));
    ASSERT_NE(road.GetComponent<Road>(), nullptr);
    EXPECT_GE(road.GetComponent<Road>()->points.size(), 2u);
    EXPECT_EQ(Roads(), 0);
    EXPECT_EQ(road.transform().position(), Vector3::Zero());
}

TEST_F(ZoZiDesignerPlottingTest, DroppingAPathPutsItsPointsOnTheTerrain) {
    Build();
    std::vector<Vector3> path{{0, 50, 0}, {10, 3, 10}, {5000, 50, 5000}};
    const size_t before = engine->AllObjects().size();
    designer->AdjustPathToTerrainHeight(path);
    EXPECT_TRUE(Near(path[0], Ground(0, 0)));
    EXPECT_TRUE(Near(path[1], Ground(10, 10)));
    EXPECT_EQ(path[2], (Vector3{5000, 50, 5000}));       // off the map: left as it was
    EXPECT_EQ(engine->AllObjects().size(), before + 2);  // one marker per dropped point
}

TEST_F(ZoZiDesignerPlottingTest, OverlappingPatchesLeaveTheLowerHeightInEitherOrder) {
    Build();
    const int column = Column(100);
    for (bool lowFirst : {true, false}) {
        std::vector<Vector3> points{{100, 30, 100}, {101, 20, 100}};
        if (lowFirst) std::swap(points[0], points[1]);
        designer->DropTerrainAtVectors(points);
        const float lower = (20 - 0.11f) / 100 + designer->heightDamper;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_FLOAT_EQ(Sample(column + dx, column + dz), lower)
                    << lowFirst << " " << dx << "," << dz;
        EXPECT_FLOAT_EQ(Sample(column + 2, column), 0.1f);
    }
}

TEST_F(ZoZiDesignerPlottingTest, PatchesAtTheMapsEdgeAreClippedToIt) {
    Build();
    designer->DropTerrainAtVectors({{terrainPosition.x, 30, terrainPosition.z}});
    const float h = (30 - 0.11f) / 100 + designer->heightDamper;
    EXPECT_FLOAT_EQ(Sample(0, 0), h);
    EXPECT_FLOAT_EQ(Sample(1, 1), h);
    EXPECT_FLOAT_EQ(Sample(2, 0), 0.1f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ZoZiDesignerPlottingTest, TheRequestFlattensUnderEveryRoadFromTheSnapshot) {
    Build();
    designer->DropTerrainAtVectors({{-100, 60, -100}});  // undone by the request
    RightClickGround(0, 0);
    RightClickGround(100, 0);
    designer->updateTerrain = true;
    Step();
    EXPECT_FALSE(designer->updateTerrain);
    EXPECT_TRUE(log.Contains("Upated All Paths: 1"));
    const size_t points = graph->FindRoad("Road_Node0_Node1")->points.size();
    EXPECT_TRUE(log.Contains("All Points: " + std::to_string(points)));
    EXPECT_FLOAT_EQ(Sample(Column(-100), Column(-100)), 0.1f);
    EXPECT_FLOAT_EQ(Sample(Column(50), Column(0)), (10 - 0.11f) / 100 + designer->heightDamper);
}

TEST_F(ZoZiDesignerPlottingTest, ThePreviewWritesOnePatchPerPauseWithoutTheDamper) {
    Build();
    designer->delay = 0.1f;
    designer->StartRoutine("PreviewTerrainAtVectors",
                           designer->PreviewTerrainAtVectors({{0, 20, 0}, {50, 30, 0}, {100, 25, 0}}));
    // Highest first, and at once.
    EXPECT_FLOAT_EQ(Sample(Column(50), Column(0)), (30 - 0.11f) / 100);
    EXPECT_FLOAT_EQ(Sample(Column(100), Column(0)), 0.1f);
    Step(7);
    EXPECT_FLOAT_EQ(Sample(Column(100), Column(0)), (25 - 0.11f) / 100);
    EXPECT_FLOAT_EQ(Sample(Column(0), Column(0)), 0.1f);
    Step(14);
    EXPECT_FLOAT_EQ(Sample(Column(0), Column(0)), (20 - 0.11f) / 100);
    EXPECT_EQ(designer->RunningRoutines("PreviewTerrainAtVectors"), 0);
}

TEST_F(ZoZiDesignerPlottingTest, WithoutATerrainTheTerrainWorkWarnsOnceAndTheFrameGoesOn) {
    withTerrain = false;
    Build();
    designer->DropTerrainAtVectors({{0, 0, 0}});
    designer->updateTerrain = true;
    Step();
    EXPECT_FALSE(designer->updateTerrain);
    designer->updateTerrain = true;
    Step();
    int warnings = 0;
    for (const LogLine& line : log.Lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    // The click handling after the request still runs.
    Tap("Escape");
    EXPECT_TRUE(probe().quitMenu());
    // A plotted road floats 0.11 above where it was plotted.
    SceneObject& a = graph->NewNode({0, 0, 0}, 50)->sceneObject();
    SceneObject& b = graph->NewNode({60, 0, 0}, 50)->sceneObject();
    EXPECT_FLOAT_EQ(designer->PlotRoadGameObject(a, b, "Floating").transform().position().y, 0.11f);
}

}  // namespace
}  // namespace rc::testing

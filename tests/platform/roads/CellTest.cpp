/*
 * Tests a cell inside a running engine: how a generated layout becomes lot and building objects,
 * and how the cell reacts when its surroundings change. Each test builds the same square block,
 * sets what it needs on the cell and calls Regenerate, then reads the objects and the layout they
 * came from. The later tests vary the designer, the terrain and the shape of a bounding road.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/Terrain.h"
#include "platform/roads/Building.h"
#include "platform/roads/Lot.h"
#include "platform/roads/RoadGeometry.h"
#include "platform/roads/RoadsFixture.h"
#include "platform/scene/MeshFilter.h"

namespace rc::testing {
namespace {

class CellTest : public RoadsFixture {
protected:
    // One square block of 120 at height y, its cell made.
    Cell& Block(float y = 0) {
        std::vector<GraphNode*> n{Node(0, 0, y), Node(120, 0, y), Node(120, 120, y), Node(0, 120, y)};
        // The modulo joins the last node back to the first. The ring has to be closed before
        // FindCycles runs, since the cell is made from the loop it finds.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(graph->ConnectNodes(n[i], n[(i + 1) % 4], 8, 6, 12));
        graph->UpdateCells(graph->FindCycles());
        EXPECT_EQ(graph->cells().size(), 1u);
        return *graph->cells()[0];
    }

    // Returns copies, so an outline list taken before Regenerate can still be compared after the
    // lots have been replaced.
    static std::vector<std::vector<Vector3>> LotOutlines(const Cell& cell) {
        std::vector<std::vector<Vector3>> out;
        for (const auto& lot : cell.lots) out.push_back(lot->outline);
        return out;
    }
};

TEST_F(CellTest, RegenerateMakesLotsAndBuildingsAsChildObjects) {
    Cell& cell = Block();
    cell.buildingType = BuildingType::Residential;
    cell.seed = 4;
    cell.Regenerate();
    ASSERT_FALSE(cell.lots.empty());
    EXPECT_EQ(cell.lots.size(), cell.layout.lots.size());
    EXPECT_EQ(cell.buildings.size(), cell.layout.buildings.size());
    for (const auto& lot : cell.lots) {
        EXPECT_EQ(lot->transform().parent(), &cell.transform());
        EXPECT_EQ(lot->cell.Get(), &cell);
        EXPECT_GE(lot->outline.size(), 3u);
    }
    for (const auto& building : cell.buildings) {
        EXPECT_EQ(building->type, BuildingType::Residential);
        // Buildings hang under their lot, not under the cell. The child count further down
        // therefore expects one child per lot, plus one when the layout has inner roads.
        EXPECT_EQ(building->transform().parent(), &building->lot->transform());
        const auto* filter = building->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh);
        EXPECT_TRUE(filter->mesh->IsValid());
        // A roof of n - 2 triangles and two triangles a wall.
        const size_t n = building->footprint.size();
        // For a footprint of four corners this is 2 roof and 8 wall triangles, 10 in all, so 30
        // indices.
        EXPECT_EQ(filter->mesh->triangles.size(), 3 * ((n - 2) + 2 * n));
        EXPECT_NEAR(filter->mesh->BoundsMax().y - filter->mesh->BoundsMin().y, building->height, 1e-4f);
    }

    // The same seed and parameters give the same cell again; another seed does not.
    const auto first = LotOutlines(cell);
    cell.Regenerate();
    EXPECT_EQ(LotOutlines(cell), first);
    cell.seed = 5;
    cell.Regenerate();
    EXPECT_NE(LotOutlines(cell), first);
    // Nothing of the old generation is left over.
    EXPECT_EQ(static_cast<size_t>(cell.transform().childCount()),
              cell.lots.size() + (cell.layout.roads.empty() ? 0 : 1));

    cell.ClearGenerated();
    EXPECT_EQ(cell.transform().childCount(), 0);
    EXPECT_TRUE(cell.lots.empty());
    EXPECT_FALSE(cell.generated());
}

// Answers 7, which differs from the 12 the cell has without a designer, so the test can tell which
// source was used.
class FixedDesigner : public GraphDesigner {
public:
    int FlattenAmount() const override { return 7; }
};

TEST_F(CellTest, InnerRoadsTakeTheDesignersFlattenAmount) {
    Cell& cell = Block();
    cell.Regenerate();
    EXPECT_EQ(cell.flattenAmount, 12);  // without a designer
    graph->designer = &engine->CreateObject("Designer").AddComponent<FixedDesigner>();
    cell.Regenerate();
    EXPECT_EQ(cell.flattenAmount, 7);
}

TEST_F(CellTest, LotsFollowTheRoadsOrTheTerrain) {
    SceneObject& ground = engine->CreateObject("Ground");
    ground.transform().SetPosition({-50, -3, -50});
    ground.AddComponent<Terrain>();
    Cell& cell = Block(5);
    cell.Regenerate();
    ASSERT_FALSE(cell.lots.empty());
    // The sampled height is relative to the terrain object, which stands at -3, so that offset is
    // added to get the world height. The roads lie at 5, which is what the second half expects
    // instead.
    const Terrain& terrain = *ground.GetComponent<Terrain>();
    for (const auto& lot : cell.lots)
        for (const Vector3& p : lot->outline) EXPECT_NEAR(p.y, -3 + terrain.SampleHeight(p), 1e-4f);
    cell.lotsUseRoadHeight = true;
    cell.Regenerate();
    for (const auto& lot : cell.lots)
        for (const Vector3& p : lot->outline) EXPECT_FLOAT_EQ(p.y, 5);
}

TEST_F(CellTest, AGeneratedCellIsGeneratedAgainWhenItsRoadIsReshaped) {
    Cell& cell = Block();
    cell.Regenerate();
    const auto before = LotOutlines(cell);
    Road* road = graph->roads()[0].Get();
    // The point (40, 20) lies inside the 120 square, so the road now cuts into the block. Replot
    // must come before UpdateRoadCell, so that the cell is rebuilt from the new course.
    road->controlPoints[1] = {40, 0, 20};
    road->Replot(road->controlPoints);
    graph->UpdateRoadCell(*road);
    EXPECT_TRUE(cell.generated());
    EXPECT_NE(LotOutlines(cell), before);
    for (const auto& lot : cell.lots)
        for (const Vector3& p : lot->outline)
            EXPECT_GT(RoadGeometry::DistanceToPolyline(RoadGeometry::Flat(p), road->points), 4);
}

}  // namespace
}  // namespace rc::testing

#include <gtest/gtest.h>

#include <algorithm>

#include "designer/DesignerFixture.h"
#include "platform/scene/MeshRenderer.h"

namespace rc::testing {
namespace {

class ZoZiDesignerTest : public DesignerFixture {
protected:
    // A closed square of four roads (a cell inside), drawn with right clicks as a user would.
    void DrawLoop() {
        for (const auto& [x, z] :
             {std::pair{40.0f, 40.0f}, {160.0f, 40.0f}, {160.0f, 160.0f}, {40.0f, 160.0f}})
            RightClickGround(x, z);
        Click(1, graph->FindNode("Node0")->position());
    }
    Material* NodeLook(const char* name) const {
        return graph->FindNode(name)->GetComponent<MeshRenderer>()->sharedMaterial().get();
    }
};

TEST_F(ZoZiDesignerTest, SetUpTakesTheGraphsTagsMasksAndTheTerrainSnapshot) {
    Build();
    EXPECT_EQ(graph->designer.Get(), designer);
    EXPECT_EQ(designer->curState, "Node");
    EXPECT_EQ(designer->curRoadWidth, designer->roadWidth);
    EXPECT_EQ(designer->roadMask, engine->layers.GetMask({"Terrain"}));
    EXPECT_EQ(designer->roadMask2, engine->layers.GetMask({"Road"}));
    EXPECT_EQ(designer->cellMask, engine->layers.GetMask({"Cell"}));
    EXPECT_EQ(probe().nodeMask(), engine->layers.GetMask({"Node", "Terrain"}));
    EXPECT_EQ(designer->guiSpace, (Rect{0, 0, 142, static_cast<float>(engine->screen.height)}));
    EXPECT_EQ(terrain->sceneObject().tag, "Terrain");
    ASSERT_EQ(probe().originalHeights().size(), static_cast<size_t>(resolution));
    EXPECT_NE(probe().nodeMaterial(), nullptr);
    EXPECT_NE(probe().activeMaterial(), nullptr);
    // The car starts at the spawn point.
    EXPECT_EQ(car->transform().position(), spawn->transform().position());
}

TEST_F(ZoZiDesignerTest, MakesAGraphWhenTheSceneHasNone) {
    {
        Engine::BuildScope scope(*engine);
        SceneObject& view = engine->CreateObject("Design Camera");
        view.tag = "MainCamera";
        view.AddComponent<Camera>();
        designer = &view.AddComponent<ZoZiDesigner>();
    }
    Step();
    SceneObject* made = engine->Find("Graph");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(designer->roadGraph(), made->GetComponent<Graph>());
    // No terrain: no snapshot, and quitting has nothing to restore.
    engine->Shutdown();
    EXPECT_FALSE(log.Contains("Terrain heights restored"));
}

TEST_F(ZoZiDesignerTest, FirstRightClickSelectsANodeAndTheSecondBuildsTheFirstRoad) {
    Build();
    RightClickGround(50, 50);
    ASSERT_EQ(Nodes(), 1);
    EXPECT_EQ(Roads(), 0);
    ASSERT_NE(probe().curData(), nullptr);
    EXPECT_EQ(probe().curData()->name(), "Node0");
    EXPECT_EQ(NodeLook("Node0"), probe().activeMaterial().get());

    RightClickGround(150, 50);
    EXPECT_EQ(Nodes(), 2);
    ASSERT_EQ(Roads(), 1);
    EXPECT_NE(graph->FindRoad("Road_Node0_Node1"), nullptr);
    EXPECT_EQ(probe().curData()->name(), "Node1");
    EXPECT_EQ(NodeLook("Node0"), probe().nodeMaterial().get());
    EXPECT_EQ(NodeLook("Node1"), probe().activeMaterial().get());
}

TEST_F(ZoZiDesignerTest, ClicksOnTheCurrentNode) {
    Build();
    RightClickGround(50, 50);
    RightClickGround(150, 50);
    const Vector3 current = graph->FindNode("Node1")->position();
    Click(1, current);  // a right click on the current node does nothing
    EXPECT_EQ(Nodes(), 2);
    EXPECT_EQ(Roads(), 1);
    EXPECT_EQ(probe().curData()->name(), "Node1");
    Click(0, current);  // a left click on it deselects it
    EXPECT_EQ(probe().curData(), nullptr);
    EXPECT_EQ(NodeLook("Node1"), probe().nodeMaterial().get());
    Click(0, current);  // and again selects it
    EXPECT_EQ(probe().curData()->name(), "Node1");
}

TEST_F(ZoZiDesignerTest, RightClickOnAnotherNodeConnectsWithoutMovingTheSelection) {
    Build();
    RightClickGround(50, 50);
    RightClickGround(150, 50);
    RightClickGround(150, 150);
    Click(1, graph->FindNode("Node0")->position());
    EXPECT_EQ(Roads(), 3);
    EXPECT_EQ(probe().curData()->name(), "Node2");
    EXPECT_EQ(Cells(), 1);
    // Again: the road exists, so the graph refuses it.
    Click(1, graph->FindNode("Node0")->position());
    EXPECT_TRUE(log.Contains("Couldn't Make Connection In Graph"));
    EXPECT_EQ(Roads(), 3);
    EXPECT_EQ(probe().curData()->name(), "Node2");
}

TEST_F(ZoZiDesignerTest, RefusedPlacementsAndConnections) {
    Build();
    RightClickGround(0, 0);
    RightClickGround(100, 0);
    RightClickGround(50, -50);
    ASSERT_EQ(Roads(), 2);
    // On the road's centre line: the graph refuses the node.
    RightClickGround(50, 0);
    EXPECT_TRUE(log.Contains("Cannot Place New Node at that position."));
    EXPECT_EQ(Nodes(), 3);
    // From (50, -50) to (50, 50) the road would cross the first one: the new node goes again and the counter
    // is stepped back, so the next node takes its name.
    RightClickGround(50, 50);
    EXPECT_TRUE(log.Contains("Failed Graph Test Cannot Add Connection"));
    EXPECT_EQ(Nodes(), 3);
    EXPECT_EQ(graph->nodeCounter, 3);
    EXPECT_EQ(probe().curData()->name(), "Node2");
    RightClickGround(120, -60);
    EXPECT_NE(graph->FindNode("Node3"), nullptr);
}

TEST_F(ZoZiDesignerTest, ControlClickDestroysTheClickedNodeAndLeavesNoneCurrent) {
    Build();
    RightClickGround(50, 50);
    RightClickGround(150, 50);
    ASSERT_EQ(probe().curData()->name(), "Node1");
    Click(0, graph->FindNode("Node0")->position(), "LeftControl");
    EXPECT_EQ(graph->FindNode("Node0"), nullptr);
    ASSERT_NE(graph->FindNode("Node1"), nullptr);
    EXPECT_EQ(Roads(), 0);
    EXPECT_EQ(probe().curData(), nullptr);
    EXPECT_EQ(NodeLook("Node1"), probe().nodeMaterial().get());
}

TEST_F(ZoZiDesignerTest, LeftClickOnTheGroundMovesTheCurrentNodeUnlessControlIsHeld) {
    Build();
    RightClickGround(50, 50);
    Click(0, Ground(80, 60), "RightControl");
    EXPECT_TRUE(Near(graph->FindNode("Node0")->position(), Ground(50, 50)));
    Click(0, Ground(80, 60));
    EXPECT_TRUE(Near(graph->FindNode("Node0")->position(), Ground(80, 60)));
    // A move next to another node is refused and logged.
    RightClickGround(150, 60);
    ASSERT_EQ(probe().curData()->name(), "Node1");
    Click(0, Ground(83, 62));
    EXPECT_TRUE(log.Contains("Could Not Move Node New Position Conflicts Graph"));
    EXPECT_TRUE(Near(graph->FindNode("Node1")->position(), Ground(150, 60)));
}

TEST_F(ZoZiDesignerTest, RoadClicksSelectToggleAndSwitch) {
    Build();
    RightClickGround(0, 0);
    RightClickGround(120, 0);
    RightClickGround(120, 120);
    designer->ChangeState(UserState::Road);
    Click(0, Ground(60, 0));
    ASSERT_NE(probe().curRoad(), nullptr);
    Road* first = probe().curRoad();
    EXPECT_EQ(first->sceneObject().name, "Road_Node0_Node1");
    EXPECT_TRUE(first->selected());
    // One marker per control point, the two at the ends inactive.
    const auto& markers = probe().roadPoints();
    ASSERT_EQ(markers.size(), first->controlPoints.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i]->name, "P" + std::to_string(i));
        EXPECT_EQ(markers[i]->transform().position(), first->controlPoints[i]);
        EXPECT_EQ(markers[i]->activeSelf(), i != 0 && i + 1 != markers.size()) << i;
        EXPECT_EQ(markers[i]->layer, Layers::kIgnoreRaycast);
    }
    EXPECT_GT(probe().roadLines().size(), 2u);  // the preview curve after the frame's late update

    Click(0, Ground(120, 60));  // another road: selected instead
    ASSERT_NE(probe().curRoad(), nullptr);
    EXPECT_EQ(probe().curRoad()->sceneObject().name, "Road_Node1_Node2");
    EXPECT_FALSE(first->selected());
    EXPECT_EQ(engine->Find("P4"), nullptr);

    Click(0, Ground(120, 60));  // the selected road: deselected
    EXPECT_EQ(probe().curRoad(), nullptr);
    EXPECT_TRUE(probe().roadPoints().empty());
    EXPECT_TRUE(probe().roadLines().empty());
    EXPECT_EQ(engine->Find("P1"), nullptr);
}

TEST_F(ZoZiDesignerTest, ControlClickDestroysARoadThatIsNeverSelectedInTheSameClick) {
    Build();
    RightClickGround(0, 0);
    RightClickGround(120, 0);
    RightClickGround(120, 120);
    designer->ChangeState(UserState::Road);
    Click(0, Ground(120, 60));
    ASSERT_NE(probe().curRoad(), nullptr);
    Click(0, Ground(60, 0), "LeftControl");
    EXPECT_EQ(graph->FindRoad("Road_Node0_Node1"), nullptr);
    EXPECT_EQ(Roads(), 1);
    EXPECT_EQ(probe().curRoad(), nullptr);
    EXPECT_TRUE(probe().roadPoints().empty());
}

TEST_F(ZoZiDesignerTest, MarkerDragFollowsTheTerrainAndReshapesTheRoadOnlyOnRelease) {
    heightAt = [](int x, int) { return 0.1f + 0.001f * static_cast<float>(x); };
    Build();
    RightClickGround(0, 0);
    RightClickGround(120, 0);
    designer->ChangeState(UserState::Road);
    Click(0, Ground(60, 0));
    Road* road = probe().curRoad();
    ASSERT_NE(road, nullptr);
    const std::vector<Vector3> before = road->controlPoints;
    const std::vector<Vector3> pointsBefore = road->points;
    SceneObject* p1 = probe().roadPoints()[1].Get();

    PointAt(p1->transform().position());
    engine->input.PressButton(1);
    Step();
    EXPECT_EQ(designer->selectedPoint.Get(), p1);
    EXPECT_EQ(designer->pointInt, 1);
    engine->input.SetPointer({0, 0});
    const Vector3 target = Ground(40, -30);
    const Vector3 screen = camera->WorldToScreenPoint(target);
    engine->input.SetPointer({screen.x, screen.y});
    Step(3);
    EXPECT_NEAR(p1->transform().position().x, target.x, 1e-3);
    EXPECT_NEAR(p1->transform().position().y, target.y, 1e-3);
    EXPECT_NEAR(p1->transform().position().z, target.z, 1e-3);
    // Held: the road is as it was.
    EXPECT_EQ(road->controlPoints, before);
    EXPECT_EQ(road->points, pointsBefore);

    engine->input.ReleaseButton(1);
    Step();
    EXPECT_EQ(designer->selectedPoint.Get(), nullptr);
    EXPECT_EQ(road->controlPoints[1], p1->transform().position());
    EXPECT_EQ(road->controlPoints[2], before[2]);
    EXPECT_NE(road->points, pointsBefore);
    EXPECT_EQ(road->controlPoints.front(), graph->FindNode("Node0")->position());
}

TEST_F(ZoZiDesignerTest, TheEarliestMarkerInTheRectangleIsPickedAndTheEndsNever) {
    Build();
    RightClickGround(0, 0);
    RightClickGround(120, 0);
    designer->ChangeState(UserState::Road);
    Click(0, Ground(60, 0));
    ASSERT_NE(probe().curRoad(), nullptr);
    // A rectangle over the whole road: both editable markers inside, the first in road order wins.
    designer->userRect = {0, 0, 4000, 4000};
    PointAt(Ground(60, 0));
    engine->input.PressButton(1);
    Step();
    EXPECT_EQ(designer->selectedObjects.size(), 2u);
    EXPECT_EQ(designer->selectedPoint.Get(), probe().roadPoints()[1].Get());
    EXPECT_EQ(designer->pointInt, 1);
    engine->input.ReleaseButton(1);
    Step();

    // Over an end node with the usual rectangle: nothing to pick.
    designer->userRect = {0, 0, 50, 50};
    PointAt(graph->FindNode("Node1")->position());
    engine->input.PressButton(1);
    Step();
    EXPECT_TRUE(designer->selectedObjects.empty());
    EXPECT_EQ(designer->selectedPoint.Get(), nullptr);
    engine->input.ReleaseButton(1);
    Step();
}

TEST_F(ZoZiDesignerTest, SelectingACellCopiesItsParametersAndTheNextFramesConstrainThem) {
    Build();
    DrawLoop();
    ASSERT_EQ(Cells(), 1);
    Cell* cell = graph->cells()[0].Get();
    cell->growthRate = 0.25f;
    cell->seed = 7;
    cell->minDegree = 3;
    cell->buildingType = BuildingType::Residential;
    designer->ChangeState(UserState::Cell);
    Click(0, Ground(100, 100));
    ASSERT_EQ(designer->curCell.Get(), cell);
    EXPECT_EQ(designer->growthRate, 0.25f);
    EXPECT_EQ(designer->seedValue, 7);
    EXPECT_EQ(probe().buildType(), "BuildingType: Residential");
    EXPECT_EQ(cell->GetComponent<MeshRenderer>()->material()->color(), designer->selectionColor);

    designer->growthRate = -1;
    designer->minDegree = -4;
    designer->maxDegree = -9;
    designer->minSegmentSize = 3;
    designer->maxSegmentSize = 1;
    designer->snapSize = 50;
    designer->seedValue = 11;
    Step();
    EXPECT_EQ(designer->growthRate, 0);
    EXPECT_EQ(designer->minDegree, 1);
    EXPECT_EQ(designer->maxDegree, 1);
    EXPECT_EQ(designer->snapSize, 3);  // clamped to the segment minimum before it was raised
    EXPECT_EQ(designer->minSegmentSize, designer->roadWidth);
    EXPECT_EQ(designer->maxSegmentSize, designer->roadWidth);
    EXPECT_EQ(cell->roadWidth, designer->roadWidth);
    EXPECT_EQ(cell->minDegree, 1);
    EXPECT_EQ(cell->seed, 11);
    EXPECT_EQ(cell->minSegmentSize, designer->roadWidth);
    Step();
    EXPECT_EQ(designer->snapSize, 3);

    Click(0, Ground(100, 100));  // the selected cell again: released
    EXPECT_EQ(designer->curCell.Get(), nullptr);
    EXPECT_EQ(cell->GetComponent<MeshRenderer>()->material()->color(), cell->randomColor);
}

TEST_F(ZoZiDesignerTest, BuildingTypeRequestsRegenerateTheSelectedCell) {
    Build([](ZoZiDesigner& d) { d.roadWidth = 8; });
    DrawLoop();
    designer->ChangeState(UserState::Cell);
    Click(0, Ground(100, 100));
    Cell* cell = designer->curCell.Get();
    ASSERT_NE(cell, nullptr);
    probe().industrialToggle() = true;
    Step();
    EXPECT_FALSE(probe().industrialToggle());
    EXPECT_EQ(cell->buildingType, BuildingType::Industrial);
    EXPECT_EQ(probe().buildType(), "BuildingType: Industrial");
    EXPECT_TRUE(cell->generated());
    EXPECT_FALSE(cell->lots.empty());
}

TEST_F(ZoZiDesignerTest, ClicksOverTheInterfaceStripNeverEdit) {
    Build();
    // The terrain lies under the strip too: (-150, 100) is inside it on screen.
    const Vector3 underStrip = Ground(-150, 100);
    const Vector3 screen = camera->WorldToScreenPoint(underStrip);
    ASSERT_LT(screen.x, 142);
    Click(1, underStrip);
    EXPECT_TRUE(designer->activeGUI);
    EXPECT_EQ(Nodes(), 0);
    // The same click just outside the strip places a node.
    Click(1, Ground(-60, 100));
    EXPECT_FALSE(designer->activeGUI);
    EXPECT_EQ(Nodes(), 1);
    // With the strip invisible, clicks inside it still do not edit.
    designer->visualizeGUISpace = false;
    Click(0, underStrip);
    EXPECT_TRUE(Near(graph->FindNode("Node0")->position(), Ground(-60, 100)));
}

TEST_F(ZoZiDesignerTest, AStateChangeClearsEverySelection) {
    Build();
    DrawLoop();
    ASSERT_NE(probe().curData(), nullptr);
    designer->ChangeState(UserState::Road);
    EXPECT_EQ(designer->curState, "Road");
    EXPECT_EQ(probe().curData(), nullptr);
    Click(0, Ground(100, 40));
    ASSERT_NE(probe().curRoad(), nullptr);
    designer->ChangeState(UserState::Cell);
    EXPECT_EQ(probe().curRoad(), nullptr);
    EXPECT_TRUE(probe().roadPoints().empty());
    Click(0, Ground(100, 100));
    ASSERT_NE(designer->curCell.Get(), nullptr);
    designer->ChangeState(UserState::Node);
    EXPECT_EQ(designer->curCell.Get(), nullptr);
    EXPECT_EQ(designer->curState, "Node");
}

TEST_F(ZoZiDesignerTest, FSwapsToTheCarAndBackAndRPutsItAtTheSpawn) {
    Build();
    RightClickGround(50, 50);
    Tap("F");
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(listener->enabled());
    EXPECT_FALSE(graph->FindNode("Node0")->GetComponent<MeshRenderer>()->enabled());
    EXPECT_NE(probe().curData(), nullptr);  // the selection survives the swap
    car->transform().SetPosition({5, 5, 5});
    car->transform().SetEulerAngles({0, 90, 0});
    Tap("R");
    EXPECT_EQ(car->transform().position(), spawn->transform().position());
    EXPECT_EQ(car->transform().rotation(), Quaternion::Identity());
    Tap("F");
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(listener->enabled());
    EXPECT_TRUE(graph->FindNode("Node0")->GetComponent<MeshRenderer>()->enabled());
}

TEST_F(ZoZiDesignerTest, HideTogglesApplyInTheNextFrame) {
    Build();
    RightClickGround(50, 50);
    probe().hideNodes() = true;
    Step();
    EXPECT_FALSE(graph->FindNode("Node0")->GetComponent<MeshRenderer>()->enabled());
    probe().hideNodes() = false;
    Step();
    EXPECT_TRUE(graph->FindNode("Node0")->GetComponent<MeshRenderer>()->enabled());
}

TEST_F(ZoZiDesignerTest, TheLogLineShowsForItsDisplayTime) {
    Build();
    designer->ShowLogs("hello");
    Step();
    EXPECT_TRUE(probe().counting());
    Step(150);  // 2.5 s
    EXPECT_FALSE(probe().counting());
}

TEST_F(ZoZiDesignerTest, EscapeOpensTheQuitPrompt) {
    Build();
    EXPECT_FALSE(probe().quitMenu());
    Tap("Escape");
    EXPECT_TRUE(probe().quitMenu());
    EXPECT_EQ(Drawn("Quit?").size(), 1u);
    EXPECT_EQ(Drawn("Play?").size(), 1u);
}

TEST_F(ZoZiDesignerTest, QuittingPutsBackTheHeightsOfTheStart) {
    Build();
    const auto before = data->GetHeights(0, 0, resolution, resolution);
    designer->DropTerrainAtVectors({{50, 30, 50}, {100, 40, 120}});
    ASSERT_NE(data->GetHeights(0, 0, resolution, resolution), before);
    engine->Shutdown();
    EXPECT_EQ(data->GetHeights(0, 0, resolution, resolution), before);
    EXPECT_TRUE(log.Contains("Terrain heights restored"));
}

TEST_F(ZoZiDesignerTest, CreateRoadHandsARoadBuiltOutsideTheGraphToIt) {
    Build();
    GraphNode* a = graph->NewNode(Ground(0, 0), 50);
    GraphNode* b = graph->NewNode(Ground(100, 0), 50);
    SceneObject& made = designer->CreateRoad("Made", {Ground(0, 0), Ground(50, 20), Ground(100, 0)});
    EXPECT_EQ(made.tag, "Road");
    EXPECT_EQ(made.layer, engine->layers.NameToLayer("Road"));
    Road* road = graph->FindRoad("Made");
    ASSERT_EQ(road, made.GetComponent<Road>());
    EXPECT_EQ(road->startNode.Get(), a);
    EXPECT_EQ(road->endNode.Get(), b);
}

TEST_F(ZoZiDesignerTest, AStateOutsideTheEnumerationKeepsTheShownNameButStillClearsTheSelection) {
    Build();
    RightClickGround(50, 50);
    ASSERT_NE(probe().curData(), nullptr);
    designer->ChangeState(static_cast<UserState>(7));
    EXPECT_EQ(designer->curState, "Node");
    EXPECT_EQ(probe().curData(), nullptr);
    // Clicks do nothing in it.
    RightClickGround(80, 80);
    EXPECT_EQ(Nodes(), 1);
}

TEST_F(ZoZiDesignerTest, LeavingTheScenePutsBackTheHeightsEvenAfterTheTerrainWent) {
    Build();
    const auto before = data->GetHeights(0, 0, resolution, resolution);
    designer->DropTerrainAtVectors({{50, 30, 50}});
    engine->DestroyImmediate(terrain->sceneObject());
    engine->DestroyImmediate(designer->sceneObject());
    EXPECT_EQ(data->GetHeights(0, 0, resolution, resolution), before);
}

}  // namespace
}  // namespace rc::testing

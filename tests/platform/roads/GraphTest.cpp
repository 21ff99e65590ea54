#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/roads/RoadGeometry.h"
#include "platform/roads/RoadsFixture.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Resources.h"

namespace rc::testing {
namespace {

using GraphTest = RoadsFixture;

// What a ray straight down at (x, z) hits on the layer named `layer`: the hit collider's object, or null.
SceneObject* HitFromAbove(Engine& engine, float x, float z, const std::string& layer) {
    // The ray starts at height 100 and looks at one layer only, so a road or cell under the same
    // point cannot be returned in place of a node.
    RaycastHit hit;
    if (!PhysicsWorld::Of(engine).Raycast({{x, 100, z}, Vector3::Down()}, 1000,
                                          engine.layers.GetMask({layer}), &hit))
        return nullptr;
    return &hit.collider->sceneObject();
}

TEST_F(GraphTest, NamesItsLayersAndMakesNodesTheDesignerCanHit) {
    for (const char* name : {"Terrain", "Cell", "Road", "Node"})
        EXPECT_GE(engine->layers.NameToLayer(name), 0) << name;
    GraphNode* node = Node(10, 20, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name(), "Node0");
    EXPECT_EQ(graph->nodeCounter, 1);
    EXPECT_EQ(graph->FindNode("Node0"), node);
    EXPECT_EQ(node->position(), (Vector3{10, 1, 20}));
    // The visual is named as the node; its child carries the tag and the collider on the node layer.
    SceneObject* hit = HitFromAbove(*engine, 10, 20, "Node");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->tag, "Node");
    EXPECT_EQ(hit->layer, engine->layers.NameToLayer("Node"));
    EXPECT_EQ(hit->transform().parent()->sceneObject().name, "Node0");
    EXPECT_NE(hit->GetComponent<SphereCollider>(), nullptr);
    // The node material came from the assets and can be swapped.
    auto* renderer = node->GetComponent<MeshRenderer>();
    ASSERT_NE(graph->nodeMaterial, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), graph->nodeMaterial);
    const auto active = engine->resources.LoadMaterial("ZoZiResources/ActiveMaterial");
    node->ChangeMaterial(active);
    EXPECT_EQ(renderer->sharedMaterial(), active);
    graph->ChangeNodeScale(100);
    EXPECT_FLOAT_EQ(node->transform().localScale->x, 10);
}

TEST_F(GraphTest, KeepsLayersThatAreAlreadyNamed) {
    // Counts the layer slots that have a name. An unchanged count after a second graph is created
    // shows that it took no further slots.
    auto named = [&] {
        int count = 0;
        for (int i = 0; i < Layers::kCount; ++i) count += !engine->layers.LayerToName(i).empty();
        return count;
    };
    const int before = named();
    auto& other = engine->CreateObject("Other").AddComponent<Graph>();
    EXPECT_EQ(named(), before);
    EXPECT_EQ(other.roadLayer(), graph->roadLayer());
    EXPECT_EQ(other.nodeLayer(), graph->nodeLayer());
}

TEST_F(GraphTest, RefusedNodeLeavesTheCounterUntouched) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(100, 0);
    ASSERT_TRUE(Connect(a, b));
    // (3, 2) is about 3.6 from the node at the origin, and (50, 3) is 3 from the middle of the
    // road. Both are refused with null, and neither uses up a number.
    EXPECT_EQ(Node(3, 2), nullptr);   // on top of a node
    EXPECT_EQ(Node(50, 3), nullptr);  // on the road
    EXPECT_EQ(graph->nodeCounter, 2);
    EXPECT_EQ(graph->masterNodes().size(), 2u);
    GraphNode* c = Node(50, 30);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Node2");
    // A node that could not be connected is destroyed and the counter stepped back, as the designer does.
    graph->DestroyNode(c);
    // DestroyNode leaves the counter alone, so the caller steps it back to have the name Node2
    // given again.
    --graph->nodeCounter;
    EXPECT_EQ(Node(50, 40)->name(), "Node2");
    // A counter stepped back over a live node still gives a unique name.
    graph->nodeCounter = 0;
    EXPECT_EQ(Node(0, 60)->name(), "Node3");
}

TEST_F(GraphTest, RefusesACrossingRoadAndAcceptsItOnceTheCrossingRoadIsGone) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(100, 0);
    GraphNode* c = Node(50, -50);
    GraphNode* d = Node(50, 50);
    ASSERT_TRUE(Connect(a, b));
    // Counted before the attempt, so a road object created for the test and then left in the scene
    // would show up.
    const size_t objects = engine->AllObjects().size();
    EXPECT_FALSE(Connect(c, d));
    EXPECT_EQ(engine->AllObjects().size(), objects);  // a refused road leaves nothing behind
    EXPECT_EQ(graph->roads().size(), 1u);
    ASSERT_TRUE(graph->DestroyRoad("Road_Node0_Node1"));
    EXPECT_EQ(engine->Find("Road_Node0_Node1"), nullptr);  // gone at once, not at the end of the frame
    EXPECT_TRUE(Connect(c, d));
    // The name no longer finds a road, so a second attempt reports false.
    EXPECT_FALSE(graph->DestroyRoad("Road_Node0_Node1"));
}

TEST_F(GraphTest, GraphTestRules) {
    // Each case is tried against one road from (0, 0) to (100, 0). The sharp case leaves the
    // shared node at about 7 degrees and the accepted one at about 27, so the limit lies between
    // them. The road passing close is at x 101.5 when z is 0: it misses the end of the first road
    // but comes within 1.5 of its node.
    const struct {
        const char* name;
        Vector2z from, to;
        bool accepted;
    } cases[] = {
        {"T-junction at a shared node", {100, 0}, {100, 80}, true},
        {"crossing the middle", {50, -40}, {50, 40}, false},
        {"too sharp at a shared node", {0, 0}, {80, 10}, false},
        {"just wide enough at a shared node", {0, 0}, {80, 40}, true},
        {"passing close to another node", {100, -60}, {100.0f + 3, 60}, false},
        {"duplicate", {0, 0}, {100, 0}, false},
        {"reversed duplicate", {100, 0}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty graph, so a road accepted in one cannot affect the next.
        // Node pointers from the previous case are no longer usable after this.
        graph->ClearGraph();
        GraphNode* a = Node(0, 0);
        GraphNode* b = Node(100, 0);
        ASSERT_TRUE(Connect(a, b));
        // Reuses an existing node when the position matches exactly, since a new node on top of
        // another would be refused and the case would fail for the wrong reason.
        auto at = [&](Vector2z p) {
            for (GraphNode* n : {a, b})
                if (n->position().x == p.x && n->position().z == p.z) return n;
            return Node(p.x, p.z);
        };
        GraphNode* from = at(c.from);
        GraphNode* to = at(c.to);
        ASSERT_TRUE(from && to) << c.name;
        EXPECT_EQ(Connect(from, to), c.accepted) << c.name;
    }
    graph->ClearGraph();
    GraphNode* a = Node(0, 0);
    EXPECT_FALSE(Connect(a, a));
    EXPECT_FALSE(Connect(a, nullptr));
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "ConnectNodes needs two nodes"));
}

// The spacing and crossing tests look only near the place in question, so they must find a road where its
// last replot put it and a node where its last move put it, far from where each was made.
TEST_F(GraphTest, NodesAndRoadsAreTestedWhereTheyAreAfterAMoveOrAReshape) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(100, 0);
    ASSERT_TRUE(Connect(a, b));
    Road* ab = graph->FindRoad("Road_Node0_Node1");
    ab->Replot({a->position(), {50, 0, 200}, b->position()});  // bowed far to the north, as the designer does
    Ref<GraphNode> far = Node(400, 400);
    ASSERT_TRUE(graph->MoveNode(far, {400, 0, 100}));
    GraphNode* e = Node(0, 150);
    GraphNode* f = Node(100, 150);
    ASSERT_TRUE(e && f);
    EXPECT_FALSE(Connect(e, f)) << "crosses the bowed road";
    const struct {
        const char* name;
        Vector2z at;
        bool accepted;
    } cases[] = {
        {"on the bowed road", {50, 199}, false},
        {"on the moved node", {401, 101}, false},
        {"where the moved node was", {400, 400}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Node(c.at.x, c.at.z) != nullptr, c.accepted) << c.name;
    // Gone roads and nodes no longer count.
    ASSERT_TRUE(graph->DestroyRoad("Road_Node0_Node1"));
    EXPECT_TRUE(Connect(e, f));
    graph->DestroyNode(far.Get());
    EXPECT_NE(Node(400, 100), nullptr);
}

TEST_F(GraphTest, RoadsAreTaggedSolidStripsAlongTheirPoints) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(30, 0);
    ASSERT_TRUE(Connect(a, b));
    Road* road = graph->FindRoad("Road_Node0_Node1");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->sceneObject().tag, "Road");
    EXPECT_EQ(road->sceneObject().layer, graph->roadLayer());
    EXPECT_EQ(road->startNode.Get(), a);
    EXPECT_EQ(road->endNode.Get(), b);
    ASSERT_EQ(road->controlPoints.size(), 4u);
    EXPECT_EQ(road->controlPoints.front(), a->position());
    EXPECT_EQ(road->controlPoints.back(), b->position());
    // Pieces no longer than the segment length, 6.
    ASSERT_EQ(road->points.size(), 6u);
    // A straight road of 30 cut into pieces of 6 gives five pieces and so six points. The small
    // slack allows for rounding in the distances.
    for (size_t i = 1; i < road->points.size(); ++i)
        EXPECT_LE(Vector3::Distance(road->points[i - 1], road->points[i]), 6.0f + 1e-4f);
    EXPECT_EQ(HitFromAbove(*engine, 15, 1.9f, "Road"), &road->sceneObject());  // half the width, 4, each side
    EXPECT_EQ(HitFromAbove(*engine, 15, 2.1f, "Road"), nullptr);
    EXPECT_EQ(road->mesh()->name, "Road_Node0_Node1");

    auto* renderer = road->GetComponent<MeshRenderer>();
    road->Select();
    EXPECT_EQ(renderer->material()->color(), road->highlightColor);
    road->Deselect();
    EXPECT_EQ(renderer->material()->color(), road->color);

    // A replot moves the strip and its collider.
    road->Replot({a->position(), {15, 0, 20}, b->position()});
    // Runs the engine on after the replot, before rays look for the strip in its new place.
    Step();
    EXPECT_EQ(HitFromAbove(*engine, 15, 0, "Road"), nullptr);
    EXPECT_EQ(HitFromAbove(*engine, 15, 20, "Road"), &road->sceneObject());
    // The single point given is not finite, so there are not two points to build a strip from.
    road->Replot({Vector3{1, 0, std::nanf("")}});
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "needs two points or more"));
}

TEST_F(GraphTest, DestroyNodeTakesItsRoadsWithIt) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(50, 0);
    GraphNode* c = Node(0, 50);
    ASSERT_TRUE(Connect(a, b));
    ASSERT_TRUE(Connect(a, c));
    ASSERT_TRUE(Connect(b, c));
    // Two of the three roads end at this node and go with it.
    graph->DestroyNode(a);
    EXPECT_EQ(graph->masterNodes().size(), 2u);
    EXPECT_EQ(graph->roads().size(), 1u);
    EXPECT_EQ(engine->Find("Node0"), nullptr);
    EXPECT_EQ(engine->Find("Road_Node0_Node1"), nullptr);
    // The surviving node must also have let go of its destroyed road, keeping only the one to the
    // third node.
    EXPECT_EQ(b->roads.size(), 1u);
}

TEST_F(GraphTest, MoveNodeStretchesItsRoadsOrRefuses) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(60, 0);
    GraphNode* c = Node(30, 40);
    GraphNode* d = Node(30, 80);
    ASSERT_TRUE(Connect(a, b));
    ASSERT_TRUE(Connect(c, d));
    Road* cd = graph->FindRoad("Road_Node2_Node3");
    // The move takes a reference to the node and not a bare pointer, and the reference must still
    // give the same node afterwards.
    Ref<GraphNode> moving = c;
    ASSERT_TRUE(graph->MoveNode(moving, {40, 2, 20}));
    EXPECT_EQ(moving.Get(), c);
    EXPECT_EQ(c->position(), (Vector3{40, 2, 20}));
    EXPECT_EQ(cd->points.front(), c->position());
    EXPECT_EQ(cd->points.back(), d->position());
    EXPECT_EQ(cd->controlPoints.front(), c->position());
    // Through the other road: refused, and nothing moves.
    const std::vector<Vector3> before = cd->points;
    // The other end of this road is at (30, 80), so a node at z -20 would pull it across the road
    // lying along z 0.
    EXPECT_FALSE(graph->MoveNode(moving, {40, 0, -20}));
    EXPECT_EQ(c->position(), (Vector3{40, 2, 20}));
    EXPECT_EQ(cd->points, before);
    // About 2.2 from the node at (60, 0).
    EXPECT_FALSE(graph->MoveNode(moving, {59, 0, 2}));  // onto another node
    Ref<GraphNode> none;
    EXPECT_FALSE(graph->MoveNode(none, {0, 0, 0}));
}

TEST_F(GraphTest, FindCyclesGivesTheBlocksOfAGrid) {
    // Nine blocks are expected and no tenth loop, so the outer edge of the grid must not be
    // reported as a cycle.
    GridCity(3);
    const std::vector<GraphCycle> cycles = graph->FindCycles();
    ASSERT_EQ(cycles.size(), 9u);
    for (const GraphCycle& c : cycles) {
        ASSERT_EQ(c.nodes.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const Road* road = c.roads[i].Get();
            // The forward flag says whether road i was made in the direction of the loop. Where it
            // is false, the road's end node is the one the loop comes from, so start and end swap.
            const GraphNode* from = c.forward[i] ? road->startNode.Get() : road->endNode.Get();
            const GraphNode* to = c.forward[i] ? road->endNode.Get() : road->startNode.Get();
            EXPECT_EQ(from, c.nodes[i].Get());
            EXPECT_EQ(to, c.nodes[(i + 1) % 4].Get());
        }
    }
}

TEST_F(GraphTest, UpdateCellsKeepsTheCellsOfLoopsThatStay) {
    // Nodes 0 to 3 form a square of side 40; nodes 4 and 5 extend it to a second square that
    // shares the road between 1 and 2.
    std::vector<GraphNode*> n{Node(0, 0), Node(40, 0), Node(40, 40), Node(0, 40), Node(80, 0), Node(80, 40)};
    for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}}) ASSERT_TRUE(Connect(n[i], n[j]));
    graph->UpdateCells(graph->FindCycles());
    ASSERT_EQ(graph->cells().size(), 1u);
    Cell* first = graph->cells()[0].Get();
    EXPECT_EQ(first->sceneObject().tag, "Cell");
    EXPECT_EQ(first->sceneObject().layer, graph->cellLayer());
    // A square of side 40 has area 1600; the positive sign also fixes the outline as
    // counter-clockwise.
    EXPECT_NEAR(RoadGeometry::SignedArea(RoadGeometry::Flat(first->outline)), 1600, 1e-3);
    EXPECT_EQ(HitFromAbove(*engine, 20, 20, "Cell"), &first->sceneObject());
    EXPECT_EQ(first->GetComponent<MeshRenderer>()->sharedMaterial()->color(), first->randomColor);
    // A marker: if the cell were made anew in the next update, this value would be lost.
    first->seed = 42;

    // A second block beside the first: the first cell is the same object, with its parameters.
    for (auto [i, j] : {std::pair{1, 4}, {4, 5}, {5, 2}}) ASSERT_TRUE(Connect(n[i], n[j]));
    graph->UpdateCells(graph->FindCycles());
    ASSERT_EQ(graph->cells().size(), 2u);
    // Looked up by value, because the order of the cells is not part of what is promised here.
    EXPECT_NE(std::find(graph->cells().begin(), graph->cells().end(), Ref<Cell>(first)),
              graph->cells().end());
    EXPECT_EQ(first->seed, 42);

    // Opening the first loop removes its cell at once.
    ASSERT_TRUE(graph->DestroyRoad("Road_Node3_Node0"));
    graph->UpdateCells(graph->FindCycles());
    ASSERT_EQ(graph->cells().size(), 1u);
    EXPECT_NE(graph->cells()[0].Get(), first);
    // No step is run in between, so the collider must be gone as soon as UpdateCells returns.
    EXPECT_EQ(HitFromAbove(*engine, 20, 20, "Cell"), nullptr);

    graph->ClearCells();
    EXPECT_TRUE(graph->cells().empty());
    EXPECT_EQ(HitFromAbove(*engine, 60, 20, "Cell"), nullptr);
}

TEST_F(GraphTest, UpdateRoadCellRemakesTheCellsAlongAReshapedRoad) {
    std::vector<GraphNode*> n{Node(0, 0), Node(40, 0), Node(40, 40), Node(0, 40)};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Connect(n[i], n[(i + 1) % 4]));
    graph->UpdateCells(graph->FindCycles());
    Cell* cell = graph->cells()[0].Get();
    // The cell has to be generated before the road changes, since the test is about a generated
    // cell staying generated.
    cell->Regenerate();
    ASSERT_TRUE(cell->generated());
    Road* bottom = n[0]->RoadTo(*n[1]);
    // Bends the lower side outwards, to z -15. The road's points, its nodes and then the graph are
    // brought up to date in that order.
    bottom->controlPoints[1] = {20, 0, -15};
    bottom->Replot(bottom->controlPoints);
    bottom->UpdateRoadNodes();
    graph->UpdateRoadCell(*bottom);
    ASSERT_EQ(graph->cells().size(), 1u);
    EXPECT_EQ(graph->cells()[0].Get(), cell);
    // The comparison is exact, so the cell's outline must contain the moved control point itself,
    // not just a point near it.
    EXPECT_NE(std::find(cell->outline.begin(), cell->outline.end(), Vector3{20, 0, -15}),
              cell->outline.end());
    EXPECT_TRUE(cell->generated());  // generated again on the new outline
}

TEST_F(GraphTest, HidesAndShowsNodeAndCellGraphics) {
    std::vector<GraphNode*> n{Node(0, 0), Node(40, 0), Node(40, 40)};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Connect(n[i], n[(i + 1) % 3]));
    graph->UpdateCells(graph->FindCycles());
    Cell* cell = graph->cells()[0].Get();
    cell->Regenerate();
    auto visible = [](const SceneObject& o) {
        const auto renderers = o.GetComponentsInChildren<MeshRenderer>(true);
        return std::all_of(renderers.begin(), renderers.end(), [](MeshRenderer* r) { return r->enabled(); });
    };
    // Not simply the opposite of visible: with some renderers on and some off, both answer false,
    // so a partial change fails either check.
    auto hidden = [](const SceneObject& o) {
        const auto renderers = o.GetComponentsInChildren<MeshRenderer>(true);
        return std::none_of(renderers.begin(), renderers.end(), [](MeshRenderer* r) { return r->enabled(); });
    };
    graph->HideNodeGraphics();
    graph->HideCellGraphics();
    EXPECT_TRUE(hidden(n[0]->sceneObject()));
    EXPECT_TRUE(hidden(cell->sceneObject()));
    // The left side of the && creates the node first, so back() then refers to that new node. It
    // is made while graphics are hidden and must start out hidden.
    EXPECT_TRUE(Node(20, 60) && hidden(graph->masterNodes().back()->sceneObject()));  // new nodes follow
    graph->ShowNodeGraphics();
    graph->ShowCellGraphics();
    EXPECT_TRUE(visible(n[0]->sceneObject()));
    EXPECT_TRUE(visible(cell->sceneObject()));
}

TEST_F(GraphTest, AddRoadJoinsARoadMadeElsewhere) {
    std::vector<GraphNode*> n{Node(0, 0), Node(40, 0), Node(40, 40)};
    ASSERT_TRUE(Connect(n[0], n[1]));
    ASSERT_TRUE(Connect(n[1], n[2]));
    SceneObject& object = engine->CreateObject("Custom");
    object.tag = "Road";
    Road& road = object.AddComponent<Road>();
    // The first point is 1 away from the node at (40, 40) and the last is 1 away from the node at
    // the origin. AddRoad has to find those nodes and move the ends onto them.
    road.Replot({{40, 0, 41}, {10, 0, 30}, {1, 0, 0}});  // ends a little off the nodes
    EXPECT_TRUE(graph->AddRoad(object));
    // The same object a second time is refused, so a road cannot be listed twice.
    EXPECT_FALSE(graph->AddRoad(object));
    EXPECT_EQ(road.startNode.Get(), n[2]);
    EXPECT_EQ(road.endNode.Get(), n[0]);
    EXPECT_EQ(road.points.front(), n[2]->position());
    // The added road is the third side of the triangle, so a loop appears only if it was properly
    // joined to both nodes.
    EXPECT_EQ(graph->FindCycles().size(), 1u);
    EXPECT_FALSE(graph->AddRoad(engine->CreateObject("Not a road")));
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "which has no Road"));
    graph->ClearGraph();
    // A road made outside the graph belongs to it once added, and is destroyed with the rest.
    EXPECT_EQ(engine->Find("Custom"), nullptr);
}

// Nodes, roads and cells that other code destroys (their objects or the components alone) leave the graph's
// lists at its next edit, and the live node count drops at once.
TEST_F(GraphTest, ForgetsWhatOtherCodeDestroyed) {
    const std::vector<GraphNode*> nodes = GridCity(2);
    graph->UpdateCells(graph->FindCycles());
    ASSERT_EQ(graph->cells().size(), 4u);
    const size_t roads = graph->roads().size();
    engine->DestroyImmediate(nodes[8]->sceneObject());
    EXPECT_EQ(graph->LiveNodeCount(), 8);
    engine->DestroyImmediate(*graph->roads()[0].Get());
    engine->DestroyImmediate(graph->cells()[0]->sceneObject());
    ASSERT_NE(Node(200, 200), nullptr);
    EXPECT_EQ(graph->LiveNodeCount(), 9);
    auto live = [](const auto& list) {
        return std::all_of(list.begin(), list.end(), [](const auto& r) { return static_cast<bool>(r); });
    };
    EXPECT_EQ(graph->masterNodes().size(), 9u);
    EXPECT_TRUE(live(graph->masterNodes()));
    EXPECT_EQ(graph->roads().size(), roads - 1);
    EXPECT_TRUE(live(graph->roads()));
    EXPECT_EQ(graph->cells().size(), 3u);
    EXPECT_TRUE(live(graph->cells()));
}

// Finding by name answers from the names objects have now, whoever wrote them: as a scan of the lists in
// their order would.
TEST_F(GraphTest, FindsNodesAndRoadsByTheNamesTheyHaveNow) {
    GraphNode* a = Node(0, 0);
    GraphNode* b = Node(40, 0);
    GraphNode* c = Node(0, 40);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(Connect(a, b));
    EXPECT_EQ(graph->FindNode("Node1"), b);  // files the names
    EXPECT_EQ(graph->FindNode("Nowhere"), nullptr);

    // Two nodes of one name: the first made is found, and the other once the first is renamed.
    b->sceneObject().name = "Node0";
    EXPECT_EQ(graph->FindNode("Node0"), a);
    EXPECT_EQ(graph->FindNode("Node1"), nullptr);
    a->sceneObject().name = std::string("Renamed");
    EXPECT_EQ(graph->FindNode("Node0"), b);
    EXPECT_EQ(graph->FindNode("Renamed"), a);

    // A new node's name stays unique against a name given by other code.
    c->sceneObject().name = "Node3";
    GraphNode* d = Node(40, 40);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name(), "Node4");
    EXPECT_EQ(graph->FindNode("Node4"), d);

    // A node destroyed by other code is not found; its name is free again.
    engine->DestroyImmediate(c->sceneObject());
    EXPECT_EQ(graph->FindNode("Node3"), nullptr);
    d->sceneObject().name = "Node3";
    EXPECT_EQ(graph->FindNode("Node3"), d);

    Road* road = graph->FindRoad("Road_Node0_Node1");
    ASSERT_NE(road, nullptr);
    road->sceneObject().name = "Main Street";
    EXPECT_EQ(graph->FindRoad("Road_Node0_Node1"), nullptr);
    EXPECT_FALSE(graph->DestroyRoad("Road_Node0_Node1"));
    EXPECT_TRUE(graph->DestroyRoad("Main Street"));
    EXPECT_EQ(graph->FindRoad("Main Street"), nullptr);
    EXPECT_TRUE(graph->roads().empty());
}

TEST_F(GraphTest, ClearGraphRemovesEverythingAndRestartsTheCounter) {
    GridCity(2);
    graph->UpdateCells(graph->FindCycles());
    ASSERT_EQ(graph->cells().size(), 4u);
    graph->ClearGraph();
    EXPECT_TRUE(graph->masterNodes().empty());
    EXPECT_TRUE(graph->roads().empty());
    EXPECT_TRUE(graph->cells().empty());
    EXPECT_EQ(graph->nodeCounter, 0);
    // Checked apart from the lists, since emptying those would not by itself remove the objects
    // from the scene.
    EXPECT_EQ(graph->sceneObject().transform().childCount(), 0);
    EXPECT_EQ(Node(0, 0)->name(), "Node0");
    // Runs the engine once more after the clear, so that anything still holding on to the removed
    // objects has a chance to show.
    Step();
}

}  // namespace
}  // namespace rc::testing

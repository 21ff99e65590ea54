/*
 * Compares two ways of keeping cells in step with a changing road graph by random testing. Both
 * graphs start as the same grid; each step picks one edit from the reference graph's state,
 * applies it to both, then updates the reference by a full search and the other through
 * UpdateCellsFromLoops. Cells, cell objects and log lines must then match exactly. Objects are
 * matched between the graphs by name, so the two must go on naming their nodes and roads alike for
 * a step to mean the same in both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RandomGenerator.h"
#include "platform/roads/RoadsFixture.h"

namespace rc::testing {
namespace {

// Two graphs in one engine take the same edits: the reference finds every loop again and gives UpdateCells
// all of them, as the designer used to; the other keeps its loops and updates only what each edit changed.
class GraphLoopsTest : public RoadsFixture {
protected:
    // The fixture's own SetUp runs first because it provides the engine in which the second graph
    // is created.
    void SetUp() override {
        RoadsFixture::SetUp();
        kept = &engine->CreateObject("Kept").AddComponent<Graph>();
    }

    // A search that finds no loops goes to ClearCells instead of handing UpdateCells an empty
    // list, and a graph that has no cells either is left alone.
    static void FullUpdate(Graph& g) {
        const std::vector<GraphCycle> cycles = g.FindCycles();
        if (!cycles.empty())
            g.UpdateCells(cycles);
        else if (!g.cells().empty())
            g.ClearCells();
    }

    // What the cells show: names, keys, loops, outlines, in the list's order.
    static std::vector<std::string> Describe(const Graph& g) {
        // Text is compared because the graphs hold different objects, so pointers could not match;
        // a failure also prints something readable. The mark > or < shows whether the loop follows
        // a road forwards. Coordinates and widths are written with six decimals, so smaller
        // differences do not show.
        std::vector<std::string> out;
        for (const Ref<Cell>& c : g.cells()) {
            std::string line = c->sceneObject().name + " " + c->key + " :";
            for (size_t i = 0; i < c->cycle.nodes.size(); ++i)
                line += " " + c->cycle.nodes[i]->name() + (c->cycle.forward[i] ? ">" : "<") +
                        c->cycle.roads[i]->sceneObject().name;
            line += " :";
            for (size_t i = 0; i < c->outline.size(); ++i)
                line += " " + std::to_string(c->outline[i].x) + "," + std::to_string(c->outline[i].z) + "/" +
                        std::to_string(c->outlineWidths[i]);
            out.push_back(std::move(line));
        }
        return out;
    }

    // The graph's cell objects in the engine, in the order they were made: none left behind.
    std::vector<std::string> CellObjects(const Graph& g) const {
        std::vector<std::string> out;
        // Both graphs live in one engine, so a search by tag can return cells of either; the
        // parent check keeps those of the graph asked about.
        for (SceneObject* o : engine->FindObjectsWithTag(g.cellTag))
            if (o->transform().parent() == &g.transform()) out.push_back(o->name);
        return out;
    }

    static std::vector<std::string> Describe(const std::vector<GraphCycle>& cycles) {
        std::vector<std::string> out;
        for (const GraphCycle& cycle : cycles) {
            std::string line;
            for (size_t i = 0; i < cycle.nodes.size(); ++i)
                line += cycle.nodes[i]->name() + (cycle.forward[i] ? ">" : "<") +
                        cycle.roads[i]->sceneObject().name + " ";
            out.push_back(std::move(line));
        }
        return out;
    }

    // The log lines written since `from`.
    std::vector<std::string> LinesSince(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < log.Lines().size(); ++i) out.push_back(log.Lines()[i].text);
        return out;
    }

    // Nodes are stored row by row, so node (r, c) has index r * (n + 1) + c. With n = 3 there are
    // 16 nodes; node 5, at row 1 and column 1, is joined to 6 beside it and 9 in the next row.
    // That gives 24 roads round 9 squares.
    void Grid(Graph& g, int n, float spacing) {
        std::vector<GraphNode*> nodes;
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) nodes.push_back(g.NewNode({spacing * c, 0, spacing * r}, 50));
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) {
                const int v = r * (n + 1) + c;
                if (c < n) {
                    ASSERT_TRUE(g.ConnectNodes(nodes[v], nodes[v + 1], 4, 6, 12));
                }
                if (r < n) {
                    ASSERT_TRUE(g.ConnectNodes(nodes[v], nodes[v + n + 1], 4, 6, 12));
                }
            }
    }

    // Random edits on an n x n grid; after each the two graphs must agree on everything they show.
    void RunEdits(int n, int edits, uint64_t seed) {
        const float spacing = 30;
        Grid(*graph, n, spacing);
        Grid(*kept, n, spacing);
        FullUpdate(*graph);
        kept->UpdateCellsFromLoops();
        ASSERT_EQ(Describe(*kept), Describe(*graph));
        // One generator makes all the choices, and each drawn value is used for both graphs.
        // Drawing separately for each graph would give them different edits.
        RandomGenerator random(seed);
        const float extent = spacing * static_cast<float>(n);
        auto liveNodes = [](const Graph& g) {
            std::vector<GraphNode*> out;
            // Entries in the node list can be null, and those are skipped, so the edits below can
            // use what they pick directly.
            for (const Ref<GraphNode>& node : g.masterNodes())
                if (node) out.push_back(node.Get());
            return out;
        };
        int changes = 0;  // edits after which the cells differ from before
        std::vector<std::string> before = Describe(*graph);
        for (int step = 0; step < edits; ++step) {
            const std::vector<GraphNode*> nodes = liveNodes(*graph);
            // Weighted towards connecting and moving, so that loops keep coming and going.
            const int kind = random.Range(0, 9);
            // The integer Range leaves out its upper bound, as picking an index with it requires,
            // so kind runs from 0 to 8. One value in nine adds a node, three connect, two move,
            // and one each disconnects, reshapes and deletes. With no roads left, 4 falls through
            // to a move and 7 to a delete.
            std::string what;
            bool done = false, doneKept = false;
            // Below three nodes the step becomes an addition whatever was drawn, which keeps the
            // graph from running empty; the other branches need a node to pick.
            if (kind == 0 || nodes.size() < 3) {
                const Vector3 at{random.Range(-10.0f, extent + 10), 0, random.Range(-10.0f, extent + 10)};
                what = "add node";
                done = graph->NewNode(at, 50) != nullptr;
                doneKept = kept->NewNode(at, 50) != nullptr;
            } else if (kind <= 3) {
                // A node and one of the nodes nearest it, so that most attempts make a road.
                GraphNode* a = nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
                GraphNode* b = nullptr;
                // Takes one of the four nearest nodes: 0 is the nearest, 3 the fourth. When there
                // are fewer, the index is held to the last one.
                const int skip = random.Range(0, 4);
                std::vector<std::pair<float, GraphNode*>> near;
                for (GraphNode* other : nodes)
                    if (other != a)
                        near.push_back({Vector3::Distance(a->position(), other->position()), other});
                std::sort(near.begin(), near.end(),
                          [](const auto& x, const auto& y) { return x.first < y.first; });
                if (!near.empty())
                    b = near[std::min<size_t>(static_cast<size_t>(skip), near.size() - 1)].second;
                what = "connect " + a->name() + " " + (b ? b->name() : "-");
                done = b && graph->ConnectNodes(a, b, 4, 6, 12);
                doneKept =
                    b && kept->ConnectNodes(kept->FindNode(a->name()), kept->FindNode(b->name()), 4, 6, 12);
            } else if (kind == 4 && !graph->roads().empty()) {
                const auto& roads = graph->roads();
                // The name is copied, not referenced, because the first DestroyRoad removes the
                // road it came from and the second call still needs it.
                const std::string name =
                    roads[static_cast<size_t>(random.Range(0, static_cast<int>(roads.size())))]
                        ->sceneObject()
                        .name;
                what = "disconnect " + name;
                done = graph->DestroyRoad(name);
                doneKept = kept->DestroyRoad(name);
            } else if (kind <= 6) {
                GraphNode* node = nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
                // The target is worked out once, from the reference node, and passed to both
                // graphs, so their positions stay identical.
                const Vector3 to =
                    node->position() + Vector3{random.Range(-8.0f, 8.0f), 0, random.Range(-8.0f, 8.0f)};
                what = "move " + node->name();
                Ref<GraphNode> ref = node, refKept = kept->FindNode(node->name());
                done = graph->MoveNode(ref, to);
                doneKept = kept->MoveNode(refKept, to);
            } else if (kind == 7 && !graph->roads().empty()) {
                // A road bent through a point beside its middle, as the designer's road handles do.
                const auto& roads = graph->roads();
                Road* road =
                    roads[static_cast<size_t>(random.Range(0, static_cast<int>(roads.size())))].Get();
                const Vector3 a = road->startNode->position(), b = road->endNode->position();
                const Vector3 bend =
                    (a + b) * 0.5f + Vector3{random.Range(-3.0f, 3.0f), 0, random.Range(-3.0f, 3.0f)};
                what = "reshape " + road->sceneObject().name;
                Road* twin = kept->FindRoad(road->sceneObject().name);
                for (auto [g, r] : {std::pair{graph, road}, std::pair{kept, twin}}) {
                    r->Replot({a, bend, b});
                    if (!g->cells().empty()) g->UpdateRoadCell(*r);
                }
                done = doneKept = true;
            } else {
                GraphNode* node = nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
                what = "delete " + node->name();
                // The kept graph goes first: its node is looked up by the name of the reference
                // node, which must still exist at that point.
                kept->DestroyNode(kept->FindNode(node->name()));
                graph->DestroyNode(node);
                done = doneKept = true;
            }
            // An edit may be refused, for instance a connection that cannot be made, but then both
            // graphs must refuse it.
            ASSERT_EQ(done, doneKept) << "step " << step << ": " << what;
            // The two graphs write to the same log. Taking a new mark before each update separates
            // their lines, so that what each update reports can be compared as well.
            size_t mark = log.Lines().size();
            FullUpdate(*graph);
            const std::vector<std::string> referenceLines = LinesSince(mark);
            mark = log.Lines().size();
            kept->UpdateCellsFromLoops();
            ASSERT_EQ(LinesSince(mark), referenceLines) << "step " << step << ": " << what;
            std::vector<std::string> now = Describe(*graph);
            ASSERT_EQ(Describe(*kept), now) << "step " << step << ": " << what;
            ASSERT_EQ(CellObjects(*kept), CellObjects(*graph)) << "step " << step << ": " << what;
            if (now != before) ++changes;
            before = std::move(now);
            // The kept loops are those a full search finds, in its order.
            std::vector<GraphCycle> cycles;
            for (const Ref<Cell>& c : kept->cells()) cycles.push_back(c->cycle);
            ASSERT_EQ(Describe(cycles), Describe(kept->FindCycles())) << "step " << step << ": " << what;
        }
        // The edits reached the cells often enough for the comparison to mean something.
        EXPECT_GT(changes, edits / 12);
    }

    // Points to a component on an engine object and is set again by each SetUp.
    Graph* kept = nullptr;
};

TEST_F(GraphLoopsTest, KeptLoopsAndCellsMatchAFullSearchAfterRandomEditsOnASmallGrid) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // The three seeds share one fixture, so both graphs are emptied before each run and Grid
        // starts from nothing.
        graph->ClearGraph();
        kept->ClearGraph();
        RunEdits(3, 120, seed);
    }
}

TEST_F(GraphLoopsTest, KeptLoopsAndCellsMatchAFullSearchAfterRandomEditsOnAMediumGrid) {
    RunEdits(8, 150, 7);
}

}  // namespace
}  // namespace rc::testing

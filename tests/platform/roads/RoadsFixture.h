/*
 * Gives the road tests a graph in a new engine and short helpers that build on it with fixed road
 * settings. The helpers go through the graph's own calls, so its placement rules apply to test
 * data too.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/scene/Engine.h"
#include "support/EngineFixture.h"

namespace rc::testing {

// A fresh engine with one road graph on an object at the origin.
class RoadsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        graph = &engine->CreateObject("Graph").AddComponent<Graph>();
    }

    // Height comes last here, unlike in the vector. The result is null when the graph refuses the
    // spot.
    GraphNode* Node(float x, float z, float y = 0) { return graph->NewNode({x, y, z}, 50); }
    bool Connect(GraphNode* a, GraphNode* b) { return graph->ConnectNodes(a, b, 4, 6, 12); }

    // An n x n grid of blocks, `spacing` apart, nodes row after row.
    std::vector<GraphNode*> GridCity(int n, float spacing = 20) {
        std::vector<GraphNode*> nodes;
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) nodes.push_back(Node(spacing * c, spacing * r));
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) {
                // Row-major index: with n = 2, row 1 and column 2 give 5. Joining only to the next
                // column and next row makes each road once.
                const int v = r * (n + 1) + c;
                if (c < n) {
                    EXPECT_TRUE(Connect(nodes[v], nodes[v + 1]));
                }
                if (r < n) {
                    EXPECT_TRUE(Connect(nodes[v], nodes[v + n + 1]));
                }
            }
        return nodes;
    }

    std::vector<std::string> CellNames() const {
        std::vector<std::string> names;
        for (const auto& c : graph->cells()) names.push_back(c->sceneObject().name);
        return names;
    }

    Graph* graph = nullptr;
};

}  // namespace rc::testing

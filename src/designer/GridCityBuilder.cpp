/*
 * Lays a grid of graph nodes on the terrain and joins neighbours with roads, as a routine that
 * waits between steps. The grid size comes from the terrain and the spacing; a ray cast down at
 * each position places its node, and a second loop connects them. When a check fails the grid
 * stays empty, so both loops do nothing and the closing steps still run.
 */
#include "designer/GridCityBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "designer/ZoZiDesigner.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {

// Halves go to the even neighbour (the default rounding mode).
int RoundHalfEven(float v) {
    const float r = std::nearbyint(v);
    // Casting a float outside the int range is undefined, so such values become 0, which the grid
    // size check then turns away.
    if (!std::isfinite(r) || r < static_cast<float>(INT_MIN) || r >= static_cast<float>(INT_MAX)) return 0;
    return static_cast<int>(r);
}

float GridProgress(int counter, int total) {
    if (total == 0) return 0;
    // The share already done: with total 23 and counter 13 it is 10 / 23, shown as 43.
    const float share =
        std::clamp(static_cast<float>(counter - total) / static_cast<float>(0 - total), 0.0f, 1.0f);
    return std::nearbyint(share * 100);
}

}  // namespace

Routine GridCityBuilder::CreateGridCity(ZoZiDesigner& d) {
    d.showGridProgress = true;
    d.gridProgress = 0;
    std::vector<Vector3> grid;
    const Terrain* t = d.terr.Get();
    if (!t || !t->terrainData) {
        Log::Warning("Grid City: there is no terrain to lay the grid on");
    } else if (!(std::isfinite(d.spacing) && d.spacing > 0)) {
        Log::Warning("Grid City: the spacing must be positive");
    } else {
        const Vector3 S = t->terrainData->size();
        // One spacing is left free at the border: a terrain 100 wide with spacing 10 gets 9
        // columns.
        d.gridX = RoundHalfEven((S.x - d.spacing) / d.spacing);
        d.gridY = RoundHalfEven((S.z - d.spacing) / d.spacing);
        if (d.gridX < 1 || d.gridY < 1)
            Log::Warning("Grid City: the terrain is too small for one column and one row of nodes " +
                         setting_text::FormatFloat(d.spacing) + " apart");
        else
            grid = RoadUtils::Grid(t->GetPosition() + Vector3{d.spacing, 0, d.spacing}, d.gridX, d.gridY,
                                   d.spacing);
    }
    const int N = static_cast<int>(grid.size());
    // Keeps the grid's numbering, with an empty entry where no node was placed, so neighbours can
    // be found by index. References are used because a node may be gone after a wait.
    std::vector<Ref<GraphNode>> nodes(grid.size());
    // One step per node, one per connection and ten for the closing work. A grid of 3 by 2 has 6
    // nodes and 7 connections, so 18 - 3 - 2 + 10 = 23.
    const int total = N > 0 ? 3 * N - d.gridX - d.gridY + 10 : 10;
    int counter = total;

    for (int i = 0; i < N; ++i) {
        RaycastHit result;
        if (!PhysicsWorld::Of(d.engine())
                 .Raycast({grid[static_cast<size_t>(i)] + Vector3{0, 1000, 0}, Vector3::Down()},
                          Mathf::kInfinity, d.roadMask, &result))
            continue;
        d.hit = result;
        if (Graph* g = d.graph.Get()) nodes[static_cast<size_t>(i)] = g->NewNode(d.hit.point, d.nodeScale);
        counter -= 1;
        d.gridProgress = GridProgress(counter, total);
        co_await WaitForSeconds(0);
    }

    // A grid position without a node (no terrain under it) has no roads either.
    auto connect = [&](int a, int b) {
        Graph* g = d.graph.Get();
        if (!g || b >= N) return;
        GraphNode* from = nodes[static_cast<size_t>(a)].Get();
        GraphNode* to = nodes[static_cast<size_t>(b)].Get();
        if (from && to) g->ConnectNodes(from, to, d.roadWidth, d.roadSegmentLength, d.flattenAmount);
    };
    for (int i = 0; i + 1 < N; ++i) {
        // The last column has no right-hand neighbour: with gridX = 3, node 2 gives 3 % 3 = 0 and
        // connects only to node 5.
        if ((i + 1) % d.gridX != 0) {
            connect(i, i + 1);
            // Nodes in the last row have no next row: in a 3 by 2 grid, i = 3 is not below 6 - 3.
            if (i < N - d.gridX) {
                connect(i, i + d.gridX);
                counter -= 2;
            } else {
                counter -= 1;
            }
        } else {
            connect(i, i + d.gridX);
            counter -= 1;
        }
        d.gridProgress = GridProgress(counter, total);
        co_await WaitForSeconds(0);
    }

    // Runs after the last road, once the whole grid is connected.
    d.UpdateSideWalk();
    d.UpdateCellHeights();
    counter -= 10;
    d.gridProgress = GridProgress(counter, total);
    d.showGridProgress = false;
}

}  // namespace rc

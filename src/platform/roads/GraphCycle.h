#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace rc {

class GraphNode;
class Road;

// One closed loop of the road graph, counter-clockwise seen from above: roads[i] runs from nodes[i] to
// nodes[i + 1] (the last back to the first), along its own direction when forward[i] is set.
struct GraphCycle {
    std::vector<Ref<GraphNode>> nodes;
    std::vector<Ref<Road>> roads;
    std::vector<bool> forward;
};

}  // namespace rc

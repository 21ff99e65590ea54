#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "platform/core/RandomGenerator.h"
#include "platform/roads/CellGeometry.h"
#include "platform/roads/CellParameters.h"

namespace rc {

// The first stage of a cell's generation: the ring of the cell's outline with seeds spread along it, and the
// inner roads grown breadth first from the seeds (see CellGenerator). The lots are cut from the network it
// leaves.
class CellRoadGrower {
public:
    using P = CellGeometry::Point;
    struct Edge {
        int a, b;
        double width;
        bool boundary;
    };

    // `rng` is the generation's one generator, shared with the later stages so that they draw after it.
    CellRoadGrower(const CellParameters& p, RandomGenerator& rng, std::vector<P> outline, double scale)
        : p_(p), rng_(rng), outline_(std::move(outline)), scale_(scale) {}

    // The outline's corners and seeds as boundary nodes, joined in a ring of edges as wide as their roads.
    void BuildBoundary(const std::vector<P>& outline, const std::vector<double>& widths);
    // Grows the inner roads from the seeds until no direction is left to try.
    void Grow();

    const std::vector<P>& nodes() const { return nodes_; }
    const std::vector<bool>& boundary() const { return boundary_; }
    const std::vector<Edge>& edges() const { return edges_; }

private:
    struct Item {
        int node;
        P direction;
        int depth;
        bool seed;
    };

    int AddNode(P p, bool onBoundary);
    void AddEdge(int a, int b, double width, bool onBoundary);
    // Puts a node into edge e at `at`; an end of the edge that is nearly there is used instead.
    int SplitEdge(int e, P at);
    bool AngleClear(int node, P direction) const;
    // The first edge (not at `skipA` or `skipB`) that segment pq runs into: its index, t along pq, u along
    // it.
    int FirstHit(P p, P q, int skipA, int skipB, double& tHit, double& uHit) const;
    bool Neighbours(int a, int b) const;
    // A straight road from node `from` to node `to`, if nothing is in its way and it is not too short.
    bool Join(int from, int to, double minLength);
    void TryGrow(const Item& item, P direction);

    const CellParameters& p_;
    RandomGenerator& rng_;
    std::vector<P> outline_;
    double scale_ = 1;
    std::vector<P> nodes_;
    std::vector<bool> boundary_;
    std::vector<std::vector<int>> incident_;
    std::vector<Edge> edges_;
    std::vector<double> ringWidths_;
    std::deque<Item> queue_;
    size_t maxNodes_ = 0;
};

}  // namespace rc

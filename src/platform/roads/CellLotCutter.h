#pragma once

#include <vector>

#include "platform/core/RandomGenerator.h"
#include "platform/roads/CellGeometry.h"
#include "platform/roads/CellLayout.h"
#include "platform/roads/CellParameters.h"
#include "platform/roads/CellRoadGrower.h"

namespace rc {

// The second stage of a cell's generation: the blocks between the grown roads, cut by recursive splits into
// pieces of at most lotSize x lotSize, each pulled back from its roads into a convex lot (see
// CellGenerator).
class CellLotCutter {
public:
    using P = CellGeometry::Point;
    using Piece = CellGeometry::Piece;

    CellLotCutter(const CellParameters& p, RandomGenerator& rng, const CellRoadGrower& roads, double scale)
        : p_(p), rng_(rng), nodes_(roads.nodes()), edges_(roads.edges()), scale_(scale) {}

    // Adds the lots to `layout`, in the order they were cut.
    void CutLots(CellLayout& layout);
    // The lots cut so far, as `layout` has them.
    const std::vector<std::vector<P>>& lots() const { return lots_; }

private:
    using E = CellRoadGrower::Edge;
    using Box = CellGeometry::Box;

    bool HasRoadEdge(const Piece& piece) const;
    // A lot for the piece, or an empty one when none fits; `blocked` tells a dead end runs into it.
    Piece MakeLot(const Piece& piece, bool& blocked) const;
    double MinLotArea() const { return p_.lotSize * p_.lotSize / 10; }
    void Split(const Piece& piece, int depth, CellLayout& layout);
    void Emit(Piece lot, CellLayout& layout);

    const CellParameters& p_;
    RandomGenerator& rng_;
    const std::vector<P>& nodes_;
    const std::vector<E>& edges_;
    double scale_ = 1;
    std::vector<std::vector<P>> lots_;
};

}  // namespace rc

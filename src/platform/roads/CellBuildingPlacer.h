#pragma once

#include <vector>

#include "platform/core/RandomGenerator.h"
#include "platform/roads/CellGeometry.h"
#include "platform/roads/CellLayout.h"
#include "platform/roads/CellParameters.h"

namespace rc {

// The last stage of a cell's generation: one building footprint and height per lot, shaped by the cell's
// building type (see CellGenerator).
class CellBuildingPlacer {
public:
    using P = CellGeometry::Point;

    CellBuildingPlacer(const CellParameters& p, RandomGenerator& rng, const std::vector<std::vector<P>>& lots)
        : p_(p), rng_(rng), lots_(lots) {}

    // Adds the buildings to `layout`, whose lots are `lots` in the same order.
    void PlaceBuildings(CellLayout& layout);

private:
    using Box = CellGeometry::Box;

    const CellParameters& p_;
    RandomGenerator& rng_;
    const std::vector<std::vector<P>>& lots_;
};

}  // namespace rc

#pragma once

#include <vector>

#include "platform/geometry/Vector2z.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {

// What a cell's generation produced, on the ground plane: the inner road network, the lots between its
// roads and the building footprints on the lots.
struct CellLayout {
    struct Lot {
        // Convex and counter-clockwise.
        std::vector<Vector2z> outline;
        // The edge (outline[i] to outline[i + 1]) that faces the road the lot is reached from.
        int frontage = 0;
    };
    struct Building {
        // Convex, counter-clockwise, inside its lot.
        std::vector<Vector2z> footprint;
        float height = 0;
        int lot = 0;
    };

    std::vector<Vector2z> nodes;
    // Nodes that lie on the cell's outline, where inner roads meet the roads around the cell.
    std::vector<bool> onBoundary;
    // Inner roads between nodes; the cell's outline is not among them.
    std::vector<PlanarFaces::Edge> roads;
    std::vector<Lot> lots;
    std::vector<Building> buildings;
};

}  // namespace rc

#pragma once

#include "platform/scene/Routine.h"

namespace rc {

class ZoZiDesigner;

// The designer's grid city: nodes on a square grid over the terrain, one a frame, then each node's
// connections to its right-hand and next-row neighbours, one node a frame, then the cells and their
// heights. The progress and the grid size are the designer's fields, so its interface shows them.
class GridCityBuilder {
public:
    static Routine CreateGridCity(ZoZiDesigner& designer);
};

}  // namespace rc

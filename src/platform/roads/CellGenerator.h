#pragma once

#include <span>

#include "platform/geometry/Vector2z.h"
#include "platform/roads/CellLayout.h"
#include "platform/roads/CellParameters.h"

namespace rc {

// Grows a cell's inner roads, cuts its lots and places its buildings, on the ground plane. Pure and
// deterministic: the same outline, widths and parameters always give the same layout, with random numbers
// from a RandomGenerator seeded by the parameters' seed alone.
//
// 1. Inner roads grow breadth first from seeds spread along the outline, each heading inwards. A new node
//    tries between minDegree - 1 and maxDegree - 1 directions beyond the road it came by, evenly spread
//    with a little jitter, each with a segment between minSegmentSize and maxSegmentSize long (times
//    (1 + growthRate) per generation). A segment that would run into a road, or end within snapSize of a
//    node or road, meets it: with probability `connectivity` it joins it there, closing a loop; otherwise it
//    stops a road width short, a dead end. So connectivity 0 gives trees of dead ends and 1 gives loops.
// 2. The blocks are the faces of the outline together with the inner roads. Each block is cut by recursive
//    splits across the long side of its oriented bounding box until the pieces are at most lotSize x
//    lotSize; pieces without a road edge are left empty.
// 3. A lot is its piece pulled back from the roads by half their width (from cuts by a small gap), taken as
//    the intersection of the pulled-back edges' inner half-planes, so it is convex and inside its piece;
//    lots that a dead-end road runs into are cut further or left out.
// 4. Each lot gets one footprint: Downtown the whole lot (a margin of 0.5), tall; Industrial the lot set back
//    on every side, low and wide; Residential a small house set back from the frontage.
class CellGenerator {
public:
    // `outline` counter-clockwise (a clockwise one is turned round), `edgeWidths` the width of the road
    // along each edge (outline[i] to outline[i + 1]); missing widths take the inner road width. An outline
    // with fewer than three distinct points or no area gives an empty layout, with a warning.
    static CellLayout Generate(std::span<const Vector2z> outline, std::span<const float> edgeWidths,
                               const CellParameters& parameters);
};

}  // namespace rc

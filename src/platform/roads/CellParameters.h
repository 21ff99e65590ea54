#pragma once

#include "platform/roads/BuildingType.h"

namespace rc {

// How a cell grows its inner roads and cuts its lots. Values outside their range are brought into it by the
// generator (with a warning), never trusted.
struct CellParameters {
    // Each generation of inner roads is this much longer than the one before (0: all alike).
    float growthRate = 0;
    float roadWidth = 6;
    int seed = 0;
    // Roads a new inner node ends up with, counting the one it was reached by.
    int minDegree = 2;
    int maxDegree = 8;
    float minSegmentSize = 20;
    float maxSegmentSize = 20;
    // A new road that would end, or run into something, this close to another node or road meets it there.
    float snapSize = 12;
    // The chance that such a meeting joins the two (0: every meeting ends the new road short, a dead end).
    float connectivity = 0.5f;
    BuildingType buildingType = BuildingType::Downtown;
    // Lots are cut until they are no larger than lotSize x lotSize.
    float lotSize = 12;
};

}  // namespace rc

/*
 * Asks ComponentType::Of for the type of each road-network component class, so that these types
 * are known even if no scene code has used them yet.
 */
#include "platform/roads/RoadsComponentTypes.h"

#include "platform/roads/Building.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Lot.h"
#include "platform/roads/Road.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterRoadsComponentTypes() {
    ComponentType::Of<Graph>();
    ComponentType::Of<GraphNode>();
    ComponentType::Of<Road>();
    ComponentType::Of<Cell>();
    ComponentType::Of<Lot>();
    ComponentType::Of<Building>();
}

}  // namespace rc

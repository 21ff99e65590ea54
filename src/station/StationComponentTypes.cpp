/*
 * Touches the type descriptor of each station component class, one `ComponentType::Of` call per
 * class, so that the classes can be found by name before a scene has created an instance of them.
 * The returned descriptors are not used here; the calls are made for their effect alone. No engine
 * or scene is passed in, so nothing here depends on one being loaded.
 */
#include "station/StationComponentTypes.h"

#include "station/ActivateOnCollision.h"
#include "station/BakeAllProbes.h"
#include "station/BotVisibility.h"
#include "station/CustomWaypoints.h"
#include "station/FirstPersonWalker.h"
#include "station/Gate.h"
#include "station/LeftDoor.h"
#include "station/ParkedRailcar_Interaction.h"
#include "station/PassengersGenerator.h"
#include "station/PlayerRespawner.h"
#include "station/RemoveDemoMessage.h"
#include "station/Respawner.h"
#include "station/RightDoor.h"
#include "station/RotateGameObject.h"
#include "station/ServiceDoor.h"
#include "station/SubwayTrigger.h"
#include "station/TicketMachine.h"
#include "station/Timer.h"
#include "station/Traffic.h"
#include "station/Train1.h"
#include "station/TrainDoors.h"
#include "station/Train_PA.h"
#include "station/VendingMachine.h"
#include "station/Waypoint.h"
#include "station/WaypointParent.h"
#include "station/WaypointRoute.h"

namespace rc {

// The classes are template arguments, fixed at compile time, so a new station component needs both
// its header above and a line here. Without the line, a lookup by name can miss it until something
// else asks for its descriptor.
void RegisterStationComponentTypes() {
    ComponentType::Of<Timer>();
    ComponentType::Of<Train1>();
    ComponentType::Of<TrainDoors>();
    ComponentType::Of<LeftDoor>();
    ComponentType::Of<RightDoor>();
    ComponentType::Of<Train_PA>();
    ComponentType::Of<Gate>();
    ComponentType::Of<ServiceDoor>();
    ComponentType::Of<TicketMachine>();
    ComponentType::Of<VendingMachine>();
    ComponentType::Of<SubwayTrigger>();
    ComponentType::Of<PlayerRespawner>();
    ComponentType::Of<Respawner>();
    ComponentType::Of<ActivateOnCollision>();
    ComponentType::Of<BotVisibility>();
    ComponentType::Of<RotateGameObject>();
    ComponentType::Of<RemoveDemoMessage>();
    ComponentType::Of<BakeAllProbes>();
    ComponentType::Of<Traffic>();
    ComponentType::Of<Waypoint>();
    ComponentType::Of<WaypointParent>();
    ComponentType::Of<CustomWaypoints>();
    ComponentType::Of<WaypointRoute>();
    ComponentType::Of<ParkedRailcar_Interaction>();
    ComponentType::Of<FirstPersonWalker>();
    ComponentType::Of<PassengersGenerator>();
}

}  // namespace rc

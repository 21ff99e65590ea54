/*
 * Calls ComponentType::Of once for each economy component and drops the result, since the call
 * itself does the registering; a new component of this group needs its own line here.
 */
#include "economy/EconomyComponentTypes.h"

#include "economy/LockItem.h"
#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "economy/ShopItem.h"
#include "economy/ShopListItem.h"
#include "economy/TimeBasedItem.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterEconomyComponentTypes() {
    ComponentType::Of<ShopController>();
    ComponentType::Of<ShopItem>();
    ComponentType::Of<ShopListItem>();
    ComponentType::Of<RewardedVideoController>();
    ComponentType::Of<LockItem>();
    ComponentType::Of<TimeBasedItem>();
}

}  // namespace rc

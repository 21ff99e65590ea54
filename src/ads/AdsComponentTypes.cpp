/*
 * Passes each advertising component class to ComponentType::Of, which makes it known by name.
 */
#include "ads/AdsComponentTypes.h"

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterAdsComponentTypes() {
    ComponentType::Of<AdsManager>();
    ComponentType::Of<AppLovinMediationManager>();
}

}  // namespace rc

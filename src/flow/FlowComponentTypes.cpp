/*
 * Calls ComponentType::Of once for each of ten component classes and drops the results, so the
 * calls matter only for their side effect. The includes supply the class definitions that the
 * template arguments name; a new component needs both its include and its call.
 */
#include "flow/FlowComponentTypes.h"

#include "flow/CameraRotate.h"
#include "flow/CameraShake.h"
#include "flow/FogTrigger.h"
#include "flow/LoadLevelOnClickAsync.h"
#include "flow/LoadLevelOnStart.h"
#include "flow/LoadingScreen.h"
#include "flow/OpenUrl.h"
#include "flow/ParticleNoTimeScale.h"
#include "flow/ScreenshotMaker.h"
#include "flow/Underwater.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterFlowComponentTypes() {
    ComponentType::Of<LoadingScreen>();
    ComponentType::Of<LoadLevelOnClickAsync>();
    ComponentType::Of<LoadLevelOnStart>();
    ComponentType::Of<OpenUrl>();
    ComponentType::Of<CameraRotate>();
    ComponentType::Of<ScreenshotMaker>();
    ComponentType::Of<Underwater>();
    ComponentType::Of<FogTrigger>();
    ComponentType::Of<CameraShake>();
    ComponentType::Of<ParticleNoTimeScale>();
}

}  // namespace rc

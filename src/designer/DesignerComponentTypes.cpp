/*
 * Touches ComponentType::Of for ZoZiDesigner first and DesignCameraControl second; nothing else
 * happens here.
 */
#include "designer/DesignerComponentTypes.h"

#include "designer/DesignCameraControl.h"
#include "designer/ZoZiDesigner.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterDesignerComponentTypes() {
    ComponentType::Of<ZoZiDesigner>();
    ComponentType::Of<DesignCameraControl>();
}

}  // namespace rc

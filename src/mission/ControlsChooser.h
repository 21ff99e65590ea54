#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// The control-scheme chooser panel: records the player's choice in the GameSettings holder.
class ControlsChooser : public Component {
public:
    Ref<SceneObject> controlsContainer;

    static void Settings(SettingList<ControlsChooser>& s);

    void OpenControlsChooser();
    void CloseControlsChooser();
    void SelectAcceleration();
    void SelectSimpleControls();
};

}  // namespace rc

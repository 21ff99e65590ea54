#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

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

#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// A trigger volume that switches two groups of scene objects when the player enters it: `subwayObjects` to
// `activeState`, `deactivateObjects` to the opposite. Leaving changes nothing.
class SubwayTrigger : public Component {
public:
    bool activeState = false;
    std::vector<Ref<SceneObject>> subwayObjects;
    std::vector<Ref<SceneObject>> deactivateObjects;

    static void Settings(SettingList<SubwayTrigger>& s);

    void OnTriggerEnter(Collider& other) override;

private:
    void Activate(bool flag);
};

}  // namespace rc

#pragma once

#include "mission/FakeFly.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// Sends its FakeFly downward when its object runs into something tagged "Obstacle".
class DropDown : public Component {
public:
    static constexpr const char* kObstacleTag = "Obstacle";

    Ref<FakeFly> ff;

    static void Settings(SettingList<DropDown>& s) { s.Add("ff", &DropDown::ff); }

    void OnCollisionEnter(Collision& collision) override;
};

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/SpriteWidget.h"

namespace rc {

class RLGame;

// The steering-wheel image of the 2D mission: it turns twice as far as the front wheels steer, the other
// way about its z axis, easing toward that angle at the rate `smooth`.
class Rudder : public Component {
public:
    Ref<SpriteWidget> rudder;
    float smooth = 0;

    static void Settings(SettingList<Rudder>& s);

    void Start() override;
    void Update() override;

private:
    Ref<RLGame> GS;
};

}  // namespace rc

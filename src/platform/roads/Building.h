#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/roads/BuildingType.h"
#include "platform/scene/Component.h"

namespace rc {

class Lot;

// A generated building: a prism of `height` over its footprint (convex, counter-clockwise seen from above,
// inside its lot), drawn by the mesh on the same object. The cell makes and removes it.
class Building final : public Component {
public:
    Ref<Lot> lot;
    BuildingType type = BuildingType::Downtown;
    std::vector<Vector3> footprint;
    float height = 0;

    static void Settings(SettingList<Building>& s) {
        s.Add("lot", &Building::lot)
            .Add("type", &Building::type)
            .Add("footprint", &Building::footprint)
            .Add("height", &Building::height);
    }
};

}  // namespace rc

#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

// An outline authored in a scene for the road network to read; it does nothing by itself.
class BlendPolygon : public Component {
public:
    std::vector<Vector3> polygonOutline;

    static void Settings(SettingList<BlendPolygon>& s);
};

}  // namespace rc

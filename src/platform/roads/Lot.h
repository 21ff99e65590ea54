#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

class Cell;

// A building lot of a cell: its outline (convex, counter-clockwise seen from above, at the lot's height)
// and the edge that faces its road. The cell makes and removes it.
class Lot final : public Component {
public:
    Ref<Cell> cell;
    std::vector<Vector3> outline;
    // The outline edge from outline[frontage] to the next point lies along the road.
    int frontage = 0;

    static void Settings(SettingList<Lot>& s) {
        s.Add("cell", &Lot::cell).Add("outline", &Lot::outline).Add("frontage", &Lot::frontage);
    }
};

}  // namespace rc

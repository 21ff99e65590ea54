#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/roads/BuildingType.h"

namespace rc {

class Engine;
class SceneObject;

// What makes a generated building read as its type at a glance, over the walls that the building's own mesh
// draws: houses get a hip roof with eaves and a band of windows, industrial sheds a low metal roof and a
// chimney, downtown towers rows of windows and a plant room on top. Parts are children of the building's
// object, only seen, never colliding, on its layer.
class BuildingLook {
public:
    // `footprint` is the building's outline at its base, in world space (convex, counter-clockwise from
    // above), as Building holds it; `height` the walls' height.
    static void Dress(Engine& engine, SceneObject& building, BuildingType type,
                      const std::vector<Vector3>& footprint, float height);
};

}  // namespace rc

#pragma once

#include "platform/scene/Renderer.h"

namespace rc {

// Draws the mesh of the object's MeshFilter with its materials, one a sub-mesh.
class MeshRenderer final : public Renderer {};

}  // namespace rc

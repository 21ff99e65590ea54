#pragma once

#include <string>

namespace rc {

class Engine;

// The runtime city designer: a hilly terrain seen from above by the design camera (with ZoZiDesigner and its
// camera control), an empty road graph, a cell panel, and a drivable car with its own camera and spawn point.
void BuildDesignerScene(Engine& engine);

// Ground height of the designer scene's terrain at sample (x, z) of its height map, 0..1: deterministic
// value noise, so that every run and every test sees the same hills.
float DesignerTerrainHeight(int x, int z, int resolution);

}  // namespace rc

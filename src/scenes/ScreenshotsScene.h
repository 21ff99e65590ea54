#pragma once

#include <string>

namespace rc {

class Engine;
class SceneObject;

// "screenshots": the screenshot batch over the launcher truck in each of its liveries and two other
// objects, seen by an orbit camera through the scene's fog, with an underwater probe on the camera.
void BuildScreenshotsScene(Engine& engine);

// The launcher truck of the screenshots in livery 0, 1 or 2, switched off and named after its livery. A
// stand-in built from the vehicle package, with one livery material per colour, until the mission's own truck
// takes its place here.
SceneObject& BuildShowcaseTruck(Engine& engine, int livery);

// The livery names, as the trucks' object names carry them ("Truck_" + name).
std::string ShowcaseLiveryName(int livery);

}  // namespace rc

#pragma once

namespace rc {

class Engine;
class SceneObject;

// "screenshots": the screenshot batch over the launcher truck in each of its liveries and two other
// objects, seen by an orbit camera through the scene's fog, with an underwater probe on the camera.
void BuildScreenshotsScene(Engine& engine);

// The mission's launcher truck (LauncherTruckModel: chassis, cab, bed, launcher) in livery 0, 1 or 2, switched
// off and named "Truck_" + the livery's title ("Truck_Desert", "Truck_Forest", "Truck_Arctic").
SceneObject& BuildShowcaseTruck(Engine& engine, int livery);

}  // namespace rc

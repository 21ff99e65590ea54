/*
 * Turns a steering-wheel image after the first wheel's steer angle, read each frame through
 * RLGame, and does nothing outside 2D mode.
 */
#include "mission/Rudder.h"

#include "mission/Need.h"
#include "mission/RLGame.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

void Rudder::Settings(SettingList<Rudder>& s) {
    s.Add("rudder", &Rudder::rudder).Add("smooth", &Rudder::smooth);
}

void Rudder::Start() {
    GS = RLGame::Instance;
}

void Rudder::Update() {
    RLGame& game = Need(GS, "Rudder", "GS");
    if (!game.is2dMode) return;
    // The vehicle on show depends on the car mode; while it is switched off the image stays as it
    // is.
    SceneObject& vehicle = game.isOneCarController ? Need(game.carDummy, "RLGame", "carDummy")
                                                   : Need(game.player, "RLGame", "player");
    if (!vehicle.activeSelf()) return;
    const auto& wheels = Need(game.carController, "RLGame", "carController").wheels();
    const float steer = wheels.empty() ? 0.0f : wheels[0].steerAngle;
    // Steering 15 degrees gives a target of -30.
    const Quaternion target = Quaternion::Euler(0, 0, -2 * steer);
    // The blend weight is deltaTime times smooth: 0.02 seconds at smooth 5 gives 0.1.
    Need(rudder, "Rudder", "rudder")
        .transform()
        .SetRotation(Quaternion::Slerp(transform().rotation(), target, time().deltaTime * smooth));
}

}  // namespace rc

/*
 * Moves the mission's vehicle rather than the collider that entered: the dummy object in one-car
 * mode, otherwise the car's own object, followed by a reset of the car.
 */
#include "station/PlayerRespawner.h"

#include "mission/RLGame.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

void PlayerRespawner::Settings(SettingList<PlayerRespawner>& s) {
    s.Add("respDistanceFromBorder", &PlayerRespawner::respDistanceFromBorder);
}

void PlayerRespawner::Start() {
    GS = RLGame::Instance;
}

void PlayerRespawner::OnTriggerEnter(Collider& other) {
    if (!other.sceneObject().CompareTag("Player")) return;
    VehicleController* car = GS ? GS->carController.Get() : nullptr;
    SceneObject* moved =
        GS && GS->isOneCarController ? GS->carDummy.Get() : (car ? &car->sceneObject() : nullptr);
    if (!car || !moved) {
        Log::Warning(kNoMissionMessage);
        return;
    }
    Rigidbody* body = car->GetComponent<Rigidbody>();
    // In one-car mode the body is held kinematic while the dummy moves, and released after the
    // reset.
    if (GS->isOneCarController && body) body->SetKinematic(true);
    Transform& t = moved->transform();
    // With a distance of 50 and forward (0, 0, 1), an object at z 210 lands at z 260.
    t.SetPosition(t.position() + transform().forward().Normalized() * respDistanceFromBorder);
    car->ResetVehicle();
    if (body) body->SetKinematic(false);
}

}  // namespace rc

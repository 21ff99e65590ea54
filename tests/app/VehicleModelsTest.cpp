#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelVisuals.h"
#include "scenes/GameScenes.h"
#include "support/AdsClassState.h"

namespace rc {
namespace {

// Every drivable vehicle of the game shows a wheel model for each wheel of its layout, in the layout's order,
// which WheelVisuals moves with the wheels; the models (like the rest of the look) never collide, so the
// vehicle's colliders are the chassis' own.
TEST(VehicleModelsTest, EachVehicleHasAWheelModelPerWheelAndItsLookDoesNotCollide) {
    struct Case {
        const char* scene;
        const char* vehicle;
    };
    for (const Case& c :
         {Case{"mission", "Truck"}, Case{"screenshots", "Truck_Desert"}, Case{"designer", "Car"}}) {
        SCOPED_TRACE(c.scene);
        rc::testing::AdsClassState adsState;
        Engine::Options o;
        o.scenes = &GameScenes();
        Engine engine(o);
        ASSERT_TRUE(engine.LoadSceneNow(c.scene));
        SceneObject* vehicle = nullptr;
        for (SceneObject* any : engine.AllObjects())  // vehicles may wait switched off
            if (any->name == c.vehicle && any->GetComponent<VehicleController>()) vehicle = any;
        ASSERT_NE(vehicle, nullptr);
        const VehicleController& controller = *vehicle->GetComponent<VehicleController>();
        const WheelVisuals* visuals = nullptr;
        for (const Transform* t : vehicle->transform().children())
            if (t->sceneObject().name == "Wheels") visuals = t->sceneObject().GetComponent<WheelVisuals>();
        ASSERT_NE(visuals, nullptr);
        ASSERT_EQ(visuals->wheels.size(), controller.wheelPositions.size());
        for (std::size_t i = 0; i < visuals->wheels.size(); ++i) {
            ASSERT_TRUE(visuals->wheels[i]) << "wheel " << i;
            const Vector3 at = visuals->wheels[i]->localPosition;
            EXPECT_EQ(at.x, controller.wheelPositions[i].x) << "wheel " << i;
            EXPECT_EQ(at.z, controller.wheelPositions[i].z) << "wheel " << i;
        }
        for (const Collider* collider : vehicle->GetComponentsInChildren<Collider>(true))
            EXPECT_EQ(&collider->sceneObject(), vehicle) << collider->sceneObject().name;
    }
}

}  // namespace
}  // namespace rc

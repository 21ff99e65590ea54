#include "platform/vehicle/WheelVisuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VehicleTestScene.h"

namespace rc {
namespace {

class WheelVisualsTest : public testing::VehicleFixture {
protected:
    // A truck on flat ground with a wheel model (an empty object) for each wheel, under an unmoved "Wheels".
    VehicleController& TruckWithWheels() {
        FlatGround();
        VehicleController& v = MakeTruck({0, kRideHeight, 0});
        Engine::BuildScope scope(*engine);
        SceneObject& holder = engine->CreateObject("Wheels", &v.transform());
        WheelVisuals& visuals = holder.AddComponent<WheelVisuals>();
        for (std::size_t i = 0; i < v.wheelPositions.size(); ++i) {
            SceneObject& w = engine->CreateObject("Wheel" + std::to_string(i), &holder.transform());
            models.push_back(&w.transform());
            visuals.wheels.emplace_back(&w.transform());
        }
        return v;
    }
    // The model's heading about the truck's up axis and how far it has rolled about its own axle, degrees.
    static float Heading(const Transform& wheel) {
        const Vector3 axle = wheel.localRotation * Vector3::Right();  // rolling leaves the axle where it is
        return std::atan2(-axle.z, axle.x) * Mathf::kRad2Deg;
    }
    static float Rolled(const Transform& wheel) {
        const Vector3 up = Quaternion::Inverse(Quaternion::Euler(0, Heading(wheel), 0)) *
                           (wheel.localRotation * Vector3::Up());
        return std::atan2(up.z, up.y) * Mathf::kRad2Deg;
    }
    static float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

    std::vector<Transform*> models;
};

// The models stand on the ground where the wheels touch it, roll forward as far as the truck goes, and the
// front ones turn with the steering while the rear ones stay straight.
TEST_F(WheelVisualsTest, WheelModelsStandRollAndSteerWithTheWheels) {
    VehicleController& truck = TruckWithWheels();
    Seconds(1);
    truck.SetInputs(0.5f, 0);
    while (truck.speed() < 20) StepFixed();
    for (int step = 0; step < 20; ++step) {
        std::vector<float> before;
        for (const Transform* m : models) before.push_back(Rolled(*m));
        const Vector3 from = truck.transform().position();
        StepFixed();
        const float travelled = Vector3::Distance(truck.transform().position(), from);
        for (std::size_t i = 0; i < models.size(); ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i) + ", step " + std::to_string(step));
            const float radius = truck.wheels()[i].radius;
            // Rolling forward turns the tyre's top forwards by the distance over the radius.
            const float rolled = Wrap(Rolled(*models[i]) - before[i]);
            if (i < 2)
                EXPECT_NEAR(rolled, travelled / radius * Mathf::kRad2Deg,
                            0.15f * travelled / radius * Mathf::kRad2Deg);
            else
                EXPECT_GT(rolled, 0);
            const Vector3 bottom = models[i]->position() - truck.transform().up() * radius;
            EXPECT_NEAR(bottom.y, 0, 0.05f);
            const Vector3 local = models[i]->localPosition;
            EXPECT_NEAR(local.x, truck.wheelPositions[i].x, 1e-4f);
            EXPECT_NEAR(local.z, truck.wheelPositions[i].z, 1e-4f);
        }
    }
    for (float steer : {1.0f, -0.5f}) {
        truck.SetInputs(0.2f, steer);
        Seconds(0.5f);
        for (std::size_t i = 0; i < models.size(); ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i) + ", steering " + std::to_string(steer));
            const float expected = truck.wheels()[i].steerAngle;
            EXPECT_NEAR(Wrap(Heading(*models[i]) - expected), 0, 0.01f);
            if (i < 2)
                EXPECT_GT(expected * steer, 5);
            else
                EXPECT_EQ(expected, 0);
        }
    }
}

}  // namespace
}  // namespace rc

/*
 * Checks where a VehicleCamera stands and looks relative to the truck's TargetPoint. Each test
 * lays the ground, makes a truck, then a camera aimed at it, and calls ResetCamera before stepping
 * frames. The distance bounds are measured in a straight line from camera to target, and they must
 * hold on each frame checked, through turns, reversing and a sudden jump. The last test covers
 * reversed bounds and a target that is taken away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleTestScene.h"
#include "platform/vehicle/VehicleCamera.h"

namespace rc {
namespace {

class VehicleCameraTest : public testing::VehicleFixture {
protected:
    // The truck must exist first, because the target is looked up among its children. The camera
    // starts far off at {50, 20, 50}, outside the bounds used here, so a camera that did not move
    // would fail the distance checks.
    VehicleCamera& MakeCamera(VehicleController& truck, float minDistance = 3, float maxDistance = 12) {
        SceneObject& o = engine->CreateObject("Main Camera");
        o.transform().localPosition = {50, 20, 50};
        return o.AddComponent<VehicleCamera>([&](VehicleCamera& c) {
            c.target = truck.transform().Find("TargetPoint");
            c.minDistance = minDistance;
            c.maxDistance = maxDistance;
        });
    }
    // Unit vector on the ground for a yaw measured from +z towards +x: 0 gives (0, 0, 1) and 90
    // gives (1, 0, 0).
    static Vector3 Heading(float degrees) {
        return {std::sin(degrees * Mathf::kDeg2Rad), 0, std::cos(degrees * Mathf::kDeg2Rad)};
    }
};

TEST_F(VehicleCameraTest, ResetPutsTheCameraBehindItsTargetLookingAtIt) {
    FlatGround();
    VehicleController& truck = MakeTruck({5, kRideHeight, -3}, 30);
    VehicleCamera& camera = MakeCamera(truck);
    camera.ResetCamera();
    const Vector3 target = truck.transform().Find("TargetPoint")->position();
    const Vector3 expected = target - Heading(30) * camera.distance + Vector3::Up() * camera.height;
    const Transform& t = camera.transform();
    EXPECT_LT(Vector3::Distance(t.position(), expected), 1e-4f) << t.position() << " vs " << expected;
    EXPECT_GT(Vector3::Dot(t.forward(), (target - t.position()).Normalized()), 0.99999f);
}

// However the truck drives, the camera stays within its distance bounds of the target and ends up behind it.
TEST_F(VehicleCameraTest, FollowingStaysWithinTheDistanceSettingsAndEndsBehindTheTarget) {
    // The second pair leaves 0.2 of play, so the camera can hardly lag or close in before it meets
    // a bound.
    const struct { float minDistance, maxDistance; } bounds[] = {{3, 12}, {6.4f, 6.6f}, {2, 4}};
    for (const auto& b : bounds) {
        SCOPED_TRACE(::testing::Message() << b.minDistance << ".." << b.maxDistance);
        // Truck, camera and target are made again after Fresh, so no reference from the previous
        // bounds is carried over.
        Fresh();
        FlatGround();
        VehicleController& truck = MakeTruck({0, kRideHeight, 0});
        VehicleCamera& camera = MakeCamera(truck, b.minDistance, b.maxDistance);
        const Transform& target = *truck.transform().Find("TargetPoint");
        camera.ResetCamera();
        // 15 seconds at 60 frames a second. The inputs change at frames 60, 300, 500 and 700, and
        // the last 200 frames drive straight on, which gives the camera time to swing back behind
        // the target before the final checks.
        for (int frame = 0; frame < 900; ++frame) {
            if (frame == 60) truck.SetInputs(1, 0);
            if (frame == 300) truck.SetInputs(0.5f, 1);
            if (frame == 500) truck.SetInputs(-1, -1);
            if (frame == 700) truck.SetInputs(0.7f, 0);
            Step(1, 1.0 / 60);
            const float d = Vector3::Distance(camera.transform().position(), target.position());
            ASSERT_GE(d, b.minDistance - 1e-3f) << "frame " << frame;
            ASSERT_LE(d, b.maxDistance + 1e-3f) << "frame " << frame;
        }
        const Vector3 behind = camera.transform().position() - target.position();
        // The vector runs from target to camera, so its dot product with the target's forward is
        // negative when the camera is behind. With a minimum of 3 the camera must be more than 1.5
        // behind.
        EXPECT_LT(Vector3::Dot(behind, target.forward()), -0.5f * b.minDistance);
        // A dot product above 0.9 keeps the target within about 26 degrees of the camera's view
        // direction.
        EXPECT_GT(Vector3::Dot(camera.transform().forward(), -behind.Normalized()), 0.9f);
    }
}

TEST_F(VehicleCameraTest, ATargetThatJumpsAwayIsKeptWithinTheMaximumDistance) {
    FlatGround();
    VehicleController& truck = MakeTruck({0, kRideHeight, 0});
    VehicleCamera& camera = MakeCamera(truck);
    camera.ResetCamera();
    Step(5, 1.0 / 60);
    const Vector3 before = camera.transform().position();
    // The truck jumps about 144 units and turns as well. A single frame must bring the camera to
    // maxDistance exactly, so it travels over 100 units at once and does not ease its way there.
    truck.PlaceAt({120, kRideHeight, 80}, 270);
    Step(1, 1.0 / 60);
    const Transform& target = *truck.transform().Find("TargetPoint");
    EXPECT_NEAR(Vector3::Distance(camera.transform().position(), target.position()), camera.maxDistance,
                1e-3f);
    EXPECT_GT(Vector3::Distance(camera.transform().position(), before), 100);
}

TEST_F(VehicleCameraTest, BoundsTheWrongWayRoundAreSwappedWithAWarningAndAMissingTargetIsReported) {
    FlatGround();
    VehicleController& truck = MakeTruck({0, kRideHeight, 0});
    // A minimum of 10 with a maximum of 4 has to act as 4..10, which the distance checks below
    // use.
    VehicleCamera& camera = MakeCamera(truck, 10, 4);
    camera.ResetCamera();
    Step(30, 1.0 / 60);
    const float d =
        Vector3::Distance(camera.transform().position(), truck.transform().Find("TargetPoint")->position());
    EXPECT_GE(d, 4 - 1e-3f);
    EXPECT_LE(d, 10 + 1e-3f);
    // The reset and 30 frames together log one warning, so the swap is not reported again on each
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "VehicleCamera on \"Main Camera\": maxDistance is below minDistance; "
                             "swapping them"));
    // Cleared so that the next count covers the missing target alone: 30 frames without one log a
    // single warning and leave the camera exactly where it was.
    log.Clear();
    camera.target = nullptr;
    const Vector3 still = camera.transform().position();
    Step(30, 1.0 / 60);
    EXPECT_EQ(camera.transform().position(), still);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "VehicleCamera on \"Main Camera\" has no target to follow"));
}

}  // namespace
}  // namespace rc

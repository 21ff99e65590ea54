#include <gtest/gtest.h>

#include <cmath>

#include "flow/CameraRotate.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// A camera at the origin looking along +z at a target 5 units ahead, started and left idle for one frame.
class CameraRotateTest : public testing::EngineFixture {
protected:
    CameraRotate& Make(float rotateOnOff = 1, bool withTarget = true) {
        SceneObject& camera = engine->CreateObject("Camera");
        camera.AddComponent<Camera>();
        return camera.AddComponent<CameraRotate>([&](CameraRotate& c) {
            c.rotateOnOff = rotateOnOff;
            if (withTarget) {
                SceneObject& target = engine->CreateObject("Target");
                target.transform().localPosition = {0, 0, 5};
                c.targetObject = &target.transform();
            }
        });
    }
    InputState& in() { return engine->input; }
};

TEST_F(CameraRotateTest, ClampAngleFoldsOneTurnThenHoldsTheLimits) {
    const struct {
        float angle, min, max, expected;
    } cases[] = {
        {-400, -80, 80, -40}, {95, -80, 80, 80},     {-95, -80, 80, -80}, {400, -360, 360, 40},
        {-40, -80, 80, -40},  {-800, -720, 0, -440}, {360, 0, 360, 360},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraRotateTest, TheWheelAndTheModifierDragZoomByTheirShareOfTheDistance) {
    CameraRotate& cam = Make();
    Step();
    ASSERT_FLOAT_EQ(cam.desiredDistanceValue(), 5);
    in().SetAxis("Mouse ScrollWheel", 0.1f);
    Step();
    EXPECT_NEAR(cam.desiredDistanceValue(), 4.6f, 1e-5f);

    in().SetAxis("Mouse ScrollWheel", 0);
    CameraRotate& other = Make();
    Step();
    in().SetAxis("Mouse Y", 1);
    in().PressButton(2);
    in().PressKey("LeftAlt");
    in().PressKey("LeftControl");
    const float before = other.desiredDistanceValue();
    Step();
    EXPECT_FLOAT_EQ(before, 5);
    EXPECT_NEAR(other.desiredDistanceValue(), 4.5f, 1e-5f);
    // Without one of the three, the drag does not zoom.
    in().ReleaseKey("LeftAlt");
    Step();
    EXPECT_NEAR(other.desiredDistanceValue(), 4.5f, 1e-5f);
}

TEST_F(CameraRotateTest, TheDistanceStaysWithinItsLimitsWhateverTheWheelDoes) {
    CameraRotate& cam = Make();
    Step();
    for (float wheel : {5.0f, -5.0f, 100.0f, -100.0f}) {
        in().SetAxis("Mouse ScrollWheel", wheel);
        for (int frame = 0; frame < 200; ++frame) {
            Step();
            ASSERT_GE(cam.desiredDistanceValue(), 0.6f) << wheel;
            ASSERT_LE(cam.desiredDistanceValue(), 20.0f) << wheel;
            ASSERT_GE(cam.currentDistanceValue(), 0.6f - 1e-4f) << wheel;
            ASSERT_LE(cam.currentDistanceValue(), 20.0f + 1e-4f) << wheel;
        }
        // The damped distance has reached the limit the wheel pushes toward.
        EXPECT_NEAR(cam.currentDistanceValue(), wheel > 0 ? 0.6f : 20.0f, 1e-3f) << wheel;
    }
    // The camera sits at that distance from the target.
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), {0, 0, 5}), 20.0f, 1e-3f);
}

TEST_F(CameraRotateTest, ALeftDragOrbitsAndTheZoomDragWinsWhenBothAreHeld) {
    CameraRotate& cam = Make();
    Step();
    const float yaw = cam.yaw(), pitch = cam.pitch();
    in().SetAxis("Mouse X", 1);
    in().SetAxis("Mouse Y", 1);
    in().PressButton(0);
    Step();
    EXPECT_NEAR(cam.yaw(), yaw + 4, 1e-4f);
    EXPECT_NEAR(cam.pitch(), CameraRotate::ClampAngle(pitch - 4, -80, 80), 1e-4f);
    EXPECT_FLOAT_EQ(cam.idleTimerValue(), 0);

    const float yawBefore = cam.yaw(), distanceBefore = cam.desiredDistanceValue();
    const Quaternion rotationBefore = cam.transform().rotation();
    in().PressButton(2);
    in().PressKey("LeftAlt");
    in().PressKey("LeftControl");
    Step();
    EXPECT_FLOAT_EQ(cam.yaw(), yawBefore);
    EXPECT_TRUE(cam.transform().rotation() == rotationBefore);
    EXPECT_LT(cam.desiredDistanceValue(), distanceBefore);
}

TEST_F(CameraRotateTest, AnIdleCameraCirclesByItselfUnlessCirclingIsOff) {
    CameraRotate& circling = Make(1);
    CameraRotate& still = Make(0);
    Step();
    const float startYaw = circling.yaw(), stillYaw = still.yaw();
    Step(49);
    EXPECT_FLOAT_EQ(circling.yaw(), startYaw);  // 50 idle frames: not idle long enough yet
    Step();
    EXPECT_GT(circling.yaw(), startYaw);  // the 51st idle frame starts the circling
    Step(1000);
    EXPECT_GT(circling.yaw(), startYaw + 50);
    EXPECT_FLOAT_EQ(still.yaw(), stillYaw);
    // Eased in fully, the circling turns the yaw by xSpeed × 0.001 a frame.
    const float yaw = circling.yaw();
    Step();
    EXPECT_NEAR(circling.yaw() - yaw, 0.2f, 1e-4f);
    // The camera keeps looking around the target at its distance.
    EXPECT_NEAR(Vector3::Distance(circling.transform().position(), {0, 0, 5}), 5.0f, 1e-3f);
}

// The starting yaw and pitch are the unsigned angles between the world's and the camera's right and up axes,
// so a camera turned left or down starts from the mirrored angles.
TEST_F(CameraRotateTest, TheStartingAnglesAreTheUnsignedTiltsOfTheCamerasAxes) {
    const struct {
        float pitch, yaw, expectedPitch, expectedYaw;
    } cases[] = {{0, 0, 0, 0}, {20, 30, 20, 30}, {-20, -30, 20, 30}, {45, -60, 45, 60}};
    for (const auto& c : cases) {
        SceneObject& camera = engine->CreateObject("Turned");
        camera.transform().SetEulerAngles({c.pitch, c.yaw, 0});
        CameraRotate& cam = camera.AddComponent<CameraRotate>();
        EXPECT_NEAR(cam.pitch(), c.expectedPitch, 1e-3f) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(cam.yaw(), c.expectedYaw, 1e-3f) << c.pitch << " " << c.yaw;
    }
}

// The camera stands `currentDistance` behind the target along its view, shifted back by `targetOffset`.
TEST_F(CameraRotateTest, TheCameraSitsBehindTheTargetLessTheOffset) {
    SceneObject& target = engine->CreateObject("Target");
    target.transform().localPosition = {1, 2, 3};
    SceneObject& camera = engine->CreateObject("Camera");
    camera.transform().SetEulerAngles({20, 30, 0});
    CameraRotate& cam = camera.AddComponent<CameraRotate>([&](CameraRotate& c) {
        c.targetObject = &target.transform();
        c.targetOffset = {0, 1, 0.5f};
    });
    Step();
    const Vector3 expected =
        Vector3{1, 2, 3} - (Quaternion::Euler(20, 30, 0) * Vector3::Forward() * 5 + Vector3{0, 1, 0.5f});
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), expected), 0, 1e-4f);
}

TEST_F(CameraRotateTest, ACameraWithoutATargetMakesOneInFrontOfItOnce) {
    CameraRotate& cam = Make(1, false);
    Step();
    SceneObject* target = engine->Find("Cam Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(cam.targetObject.Get(), &target->transform());
    EXPECT_NEAR(Vector3::Distance(target->transform().position(), {0, 0, 5}), 0, 1e-5f);
    // Enabling again initialises again with the target already made.
    cam.SetEnabled(false);
    cam.SetEnabled(true);
    Step();
    int targets = 0;
    for (SceneObject* o : engine->AllObjects()) targets += o->name == "Cam Target";
    EXPECT_EQ(targets, 1);
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), {0, 0, 0}), 0, 1e-4f);
}

}  // namespace
}  // namespace rc

#include <gtest/gtest.h>

#include "designer/DesignCameraControl.h"
#include "platform/scene/Camera.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class DesignCameraControlTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject& view = engine->CreateObject("Design Camera");
        view.transform().localPosition = {0, 100, 0};
        view.transform().SetEulerAngles({90, 0, 0});  // straight down, the top of the screen towards +z
        camera = &view.AddComponent<Camera>();
        control = &view.AddComponent<DesignCameraControl>();
        control->panSpeed = 60;
        control->rotateSpeed = 90;
    }
    // The extra frame after the release lets the engine take in the key going up before the next
    // measurement starts.
    void Hold(const char* key, int frames) {
        engine->input.PressKey(key);
        Step(frames);
        engine->input.ReleaseKey(key);
        Step();
    }
    Camera* camera = nullptr;
    DesignCameraControl* control = nullptr;
};

TEST_F(DesignCameraControlTest, PansAlongTheGroundAndTurnsAboutTheVertical) {
    Step();
    const struct {
        const char* key;
        Vector3 direction;
    } pans[] = {{"W", {0, 0, 1}}, {"S", {0, 0, -1}}, {"D", {1, 0, 0}}, {"A", {-1, 0, 0}}};
    for (const auto& p : pans) {
        const Vector3 before = camera->transform().position();
        Hold(p.key, 60);  // one second
        const Vector3 moved = camera->transform().position() - before;
        // One frame pans 60 / 60 = 1 unit, so the tolerance of 1.5 allows a frame more or less.
        EXPECT_NEAR(moved.x, 60 * p.direction.x, 1.5) << p.key;
        EXPECT_NEAR(moved.y, 0, 1e-4) << p.key;
        EXPECT_NEAR(moved.z, 60 * p.direction.z, 1.5) << p.key;
    }
    // A quarter turn with E: W then pans towards +x, as the top of the screen now faces.
    Hold("E", 60);
    const Vector3 before = camera->transform().position();
    Hold("W", 60);
    const Vector3 moved = camera->transform().position() - before;
    // The tolerance is wider because the turn can be a frame off too: 1.5 degrees shifts a 60-unit
    // pan sideways by about 1.6.
    EXPECT_NEAR(moved.x, 60, 3);
    EXPECT_NEAR(moved.z, 0, 3);
}

TEST_F(DesignCameraControlTest, AMiddleDragPullsTheGroundAndTheWheelMovesAlongTheViewDownToItsLowest) {
    Step();
    control->dragPanSpeed = 2;
    control->zoomSpeed = 100;
    control->minHeight = 5;
    // Dragging right and up (the ground follows the pointer): the camera goes left and back.
    engine->input.PressButton(2);
    engine->input.SetAxis("Mouse X", 10);
    engine->input.SetAxis("Mouse Y", 5);
    Step();
    engine->input.SetAxis("Mouse X", 0);
    engine->input.SetAxis("Mouse Y", 0);
    Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, -20, 1e-3);
    EXPECT_NEAR(at.z, -10, 1e-3);
    EXPECT_NEAR(at.y, 100, 1e-3);
    // The same motion without the button moves nothing.
    engine->input.ReleaseButton(2);
    engine->input.SetAxis("Mouse X", 10);
    Step();
    engine->input.SetAxis("Mouse X", 0);
    EXPECT_NEAR(camera->transform().position().x, -20, 1e-3);
    // The wheel looks straight down here: 0.5 notch-units of 100 take it 50 lower, the next stops at 5.
    const struct { float wheel, height; } zooms[] = {{0.5f, 50}, {1.0f, 5}, {0.2f, 5}, {-0.3f, 35}};
    for (const auto& z : zooms) {
        engine->input.SetAxis("Mouse ScrollWheel", z.wheel);
        Step();
        engine->input.SetAxis("Mouse ScrollWheel", 0);
        Step();
        EXPECT_NEAR(camera->transform().position().y, z.height, 1e-3) << z.wheel;
    }
}

TEST_F(DesignCameraControlTest, StandsStillWhileItsCameraIsOff) {
    Step();
    camera->SetEnabled(false);
    const Vector3 before = camera->transform().position();
    Hold("W", 30);
    Hold("Q", 30);
    EXPECT_EQ(camera->transform().position(), before);
}

}  // namespace
}  // namespace rc::testing

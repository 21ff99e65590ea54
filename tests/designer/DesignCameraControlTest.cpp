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
        EXPECT_NEAR(moved.x, 60 * p.direction.x, 1.5) << p.key;
        EXPECT_NEAR(moved.y, 0, 1e-4) << p.key;
        EXPECT_NEAR(moved.z, 60 * p.direction.z, 1.5) << p.key;
    }
    // A quarter turn with E: W then pans towards +x, as the top of the screen now faces.
    Hold("E", 60);
    const Vector3 before = camera->transform().position();
    Hold("W", 60);
    const Vector3 moved = camera->transform().position() - before;
    EXPECT_NEAR(moved.x, 60, 3);
    EXPECT_NEAR(moved.z, 0, 3);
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

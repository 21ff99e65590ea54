/*
 * Feeds keys, on-screen buttons and the tilt axis to a VehicleInput and checks the throttle,
 * steering and handbrake that reach the truck. The fixture builds a panel of five HoldButtons and
 * wires them to the input component by name. Controls are pressed first and read after a physics
 * step, since that is when the truck has received them. The last test looks at HoldButton itself,
 * and when a press counts, is suspended or is lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VehicleTestScene.h"
#include "platform/ui/HoldButton.h"
#include "platform/vehicle/VehicleInput.h"

namespace rc {
namespace {

class VehicleInputTest : public testing::VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        FlatGround();
        truck = &MakeTruck({0, kRideHeight, 0});
        SceneObject& panel = engine->CreateObject("Controls");
        // The buttons have to exist before the VehicleInput is added, because its setup looks each
        // of them up by name.
        for (const char* name : {"Gas", "Brake", "Left", "Right", "Handbrake"}) {
            SceneObject& b = engine->CreateObject(name, &panel.transform());
            b.AddComponent<HoldButton>();
        }
        controls = &truck->sceneObject().AddComponent<VehicleInput>([&](VehicleInput& in) {
            in.gasButton = Button("Gas");
            in.brakeButton = Button("Brake");
            in.leftButton = Button("Left");
            in.rightButton = Button("Right");
            in.handbrakeButton = Button("Handbrake");
        });
        Seconds(0.5f);
    }
    // Gives null for a name that is not found, so callers that dereference the result rely on the
    // names created in SetUp.
    HoldButton* Button(const char* name) { return HoldButton::Find(*engine, name); }

    VehicleController* truck = nullptr;
    VehicleInput* controls = nullptr;
};

TEST_F(VehicleInputTest, EachSchemeReadsItsControls) {
    // W and the brake button add up to 1 - 1 = 0, while A and the Left button together still give
    // -1, not -2. Under Accelerometer a tilt of 0.3 steers 0.6, twice the tilt, -0.9 stops at -1,
    // and 0.04 counts as none.
    const struct {
        const char* what;
        ControlScheme scheme;
        std::vector<std::string> keys;
        std::vector<std::string> buttons;
        float tilt;
        float throttle, steer;
        bool handbrake;
    } cases[] = {
        {"nothing", ControlScheme::Simple, {}, {}, 0, 0, 0, false},
        {"W and D", ControlScheme::Simple, {"W", "D"}, {}, 0, 1, 1, false},
        {"arrows", ControlScheme::Simple, {"DownArrow", "LeftArrow"}, {}, 0, -1, -1, false},
        {"gas and brake cancel", ControlScheme::Simple, {"W"}, {"Brake"}, 0, 0, 0, false},
        {"panel", ControlScheme::Simple, {}, {"Gas", "Right", "Handbrake"}, 0, 1, 1, true},
        {"space", ControlScheme::Simple, {"Space", "A"}, {"Left"}, 0, 0, -1, true},
        {"tilt is not read", ControlScheme::Simple, {}, {}, 0.4f, 0, 0, false},
        {"tilt", ControlScheme::Accelerometer, {}, {"Gas"}, 0.3f, 1, 0.6f, false},
        {"full tilt", ControlScheme::Accelerometer, {}, {"Brake"}, -0.9f, -1, -1, false},
        {"dead zone", ControlScheme::Accelerometer, {}, {}, 0.04f, 0, 0, false},
        {"steering keys are not read", ControlScheme::Accelerometer, {"S", "D"}, {"Left"}, 0, -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        controls->scheme = c.scheme;
        for (const std::string& k : c.keys) engine->input.PressKey(k);
        for (const std::string& b : c.buttons) Button(b.c_str())->Press();
        // Set on each row, zero included, so that the tilt of an earlier row does not linger.
        engine->input.SetAxis("Tilt", c.tilt);
        StepFixed();
        EXPECT_EQ(truck->throttle(), c.throttle);
        EXPECT_FLOAT_EQ(truck->steer(), c.steer);
        EXPECT_EQ(truck->handbrake(), c.handbrake);
        // Keys and buttons are let go and a step is run, so that each row starts with nothing
        // pressed.
        for (const std::string& k : c.keys) engine->input.ReleaseKey(k);
        for (const std::string& b : c.buttons) Button(b.c_str())->Release();
        StepFixed();
    }
}

// The runtime's `press Gas` and `release Gas` script lines, and autoplay drivers, act through Find.
TEST_F(VehicleInputTest, AHeldGasButtonDrivesTheTruckUntilItIsLetGo) {
    HoldButton* gas = HoldButton::Find(*engine, "Gas");
    ASSERT_NE(gas, nullptr);
    ASSERT_TRUE(gas->Press());
    Seconds(2);
    EXPECT_TRUE(gas->isHeld());
    const float driven = truck->speed();
    // 5 m/s² for 2 s is 10 m/s, or 36 km/h, so 30 leaves room for losses.
    EXPECT_GT(driven, 30);  // 2 s at 5 m/s²
    gas->Release();
    Seconds(0.5f);
    const float coasting = truck->speed();
    EXPECT_LT(coasting, driven - 0.5f);
    // Letting go of the controls (a hidden panel) stops the truck being driven.
    ASSERT_TRUE(gas->Press());
    // The gas button is still pressed here, so the throttle must drop to 0 because the component
    // is disabled, not because the button was released. One second of full pull would have added
    // about 18 km/h, which the speed check below would show.
    controls->SetEnabled(false);
    Seconds(1);
    EXPECT_EQ(truck->throttle(), 0);
    EXPECT_LT(truck->speed(), coasting);
}

TEST_F(VehicleInputTest, AHoldButtonCountsOnlyWhileItCanBePressed) {
    HoldButton& gas = *Button("Gas");
    EXPECT_EQ(gas.UiKind(), "HoldButton");
    EXPECT_EQ(gas.UiContent(), "released");
    ASSERT_TRUE(gas.Press());
    EXPECT_EQ(gas.UiContent(), "held");
    // Switching interactable off suspends a press without forgetting it: isHeld turns false and a
    // new Press is refused, yet the old press is kept for when the button is switched on again.
    gas.interactable = false;
    EXPECT_FALSE(gas.isHeld());
    EXPECT_FALSE(gas.Press());
    EXPECT_FALSE(gas.UiEnabled());
    gas.interactable = true;
    EXPECT_TRUE(gas.isHeld());  // still pressed: it counts again
    // Hiding the panel lets go for good.
    SceneObject& panel = *engine->Find("Controls");
    // Unlike interactable, hiding the parent clears the press, so showing the panel again does not
    // bring the gas back. Find also skips the hidden button, giving the same null as for an
    // unknown name.
    panel.SetActive(false);
    EXPECT_EQ(HoldButton::Find(*engine, "Gas"), nullptr);
    panel.SetActive(true);
    EXPECT_FALSE(gas.isHeld());
    EXPECT_EQ(HoldButton::Find(*engine, "Nothing"), nullptr);
}

}  // namespace
}  // namespace rc

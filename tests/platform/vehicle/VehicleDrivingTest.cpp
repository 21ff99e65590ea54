#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "VehicleTestScene.h"
#include "platform/vehicle/VehicleInput.h"

namespace rc {
namespace {

class VehicleDrivingTest : public testing::VehicleFixture {
protected:
    // A truck standing at rest on flat ground, heading along +z.
    VehicleController& ParkedTruck(float heading = 0) {
        FlatGround();
        VehicleController& v = MakeTruck({0, kRideHeight, 0}, heading);
        Seconds(1);
        return v;
    }
    int Gear(const VehicleController& v) const { return v.GetComponent<EngineAudio>()->gear(); }
};

TEST_F(VehicleDrivingTest, FullThrottleRaisesTheSpeedAndShiftsUpThroughEveryGearInOrder) {
    VehicleController& truck = ParkedTruck();
    EXPECT_NEAR(truck.speed(), 0, 0.01f);
    for (const WheelState& w : truck.wheels()) EXPECT_TRUE(w.inContact);
    truck.SetInputs(1, 0);
    std::vector<int> gears{Gear(truck)};
    float previous = truck.speed();
    for (int i = 0; i < 600; ++i) {
        StepFixed();
        // Rising all the way (from the step after the one that woke the truck), until the engine's pull
        // fades at the top speed.
        if (i > 0 && truck.speed() < 0.97f * truck.topSpeed) {
            EXPECT_GT(truck.speed(), previous) << "step " << i;
        }
        previous = truck.speed();
        if (Gear(truck) != gears.back()) gears.push_back(Gear(truck));
    }
    EXPECT_GT(truck.speed(), 0.97f * truck.topSpeed);
    EXPECT_LT(truck.speed(), 1.01f * truck.topSpeed);
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4}));
    // Straight ahead, and the driven wheels roll.
    EXPECT_NEAR(truck.transform().position().x, 0, 0.05f);
    EXPECT_NEAR(Yaw(truck.transform()), 0, 0.5f);
}

TEST_F(VehicleDrivingTest, ANegativeThrottleBrakesAForwardRollingTruckAndThenReverses) {
    VehicleController& truck = ParkedTruck();
    truck.SetInputs(1, 0);
    while (truck.speed() < 40) StepFixed();
    truck.SetInputs(-1, 0);
    // Braking at about brakeForce (10 m/s²): 40 km/h is gone in about 1.1 s. The speed is what the body
    // moved at in a step, so the last pull of the engine still shows in the first one.
    StepFixed();
    int braking = 1;
    float previous = truck.speed();
    while (truck.speed() > truck.stopSpeed) {
        StepFixed();
        ASSERT_LT(truck.speed(), previous);
        previous = truck.speed();
        ASSERT_LT(++braking, 80);
    }
    EXPECT_GT(braking, 45);
    Seconds(4);
    EXPECT_LT(truck.speed(), -0.9f * truck.reverseTopSpeed);
    EXPECT_GT(truck.speed(), -1.01f * truck.reverseTopSpeed);
    EXPECT_EQ(Gear(truck), 0);
    EXPECT_LT(truck.transform().position().z, 20);  // it went back past where the braking ended
    // From reverse, a positive throttle brakes first, then pulls forward again.
    truck.SetInputs(1, 0);
    Seconds(5);
    EXPECT_GT(truck.speed(), 10);
}

// With the speed held, the front wheels settle on the steering limit for that speed, which falls from
// maxSteerAngle at rest to highSpeedSteerAngle at top speed; the rear wheels never steer.
TEST_F(VehicleDrivingTest, SteeringTurnsTheFrontWheelsUpToALimitThatFallsWithSpeed) {
    const struct {
        float kmh;
        float limit;
    } cases[] = {{0, 35}, {50, 21.5f}, {100, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kmh);
        Fresh();
        VehicleController& truck = ParkedTruck();
        truck.HoldSpeed(c.kmh);
        for (float steer : {1.0f, -1.0f}) {
            truck.SetInputs(0, steer);
            // The wheels turn at steerSpeed: half way after 35 / 2 / 120 s.
            StepFixed(7);
            EXPECT_LT(std::abs(truck.wheels()[0].steerAngle), c.limit);
            Seconds(0.6f);
            EXPECT_NEAR(truck.wheels()[0].steerAngle, steer * c.limit, 1e-3f);
            EXPECT_NEAR(truck.wheels()[1].steerAngle, steer * c.limit, 1e-3f);
            EXPECT_EQ(truck.wheels()[2].steerAngle, 0);
            EXPECT_EQ(truck.wheels()[3].steerAngle, 0);
        }
    }
}

TEST_F(VehicleDrivingTest, TheHeadingFollowsTheSteeringWhileDriving) {
    VehicleController& truck = ParkedTruck(20);
    truck.SetInputs(0.6f, 0);
    while (truck.speed() < 30) StepFixed();
    const float straight = Yaw(truck.transform());
    EXPECT_NEAR(straight, 20, 0.5f);
    truck.SetInputs(0.3f, 1);
    Seconds(1.5f);
    const float right = Yaw(truck.transform());
    EXPECT_GT(right, straight + 20);  // positive steering turns right: the yaw grows
    truck.SetInputs(0.3f, -1);
    Seconds(3);
    EXPECT_LT(Yaw(truck.transform()), right - 20);
    EXPECT_GT(truck.speed(), 15);
    for (const WheelState& w : truck.wheels()) EXPECT_TRUE(w.inContact);
}

// The wheels' rays cross a plate hung under the chassis (a child collider of the body): they must look past
// it to the ground, as they look past triggers.
TEST_F(VehicleDrivingTest, TheWheelsStandOnTheGroundNotOnTheTrucksOwnCollidersOrTriggers) {
    FlatGround();
    VehicleController& truck = MakeTruck({0, kRideHeight, 0});
    SceneObject& plate = engine->CreateObject("Skid plate", &truck.transform());
    plate.transform().localPosition = {0, -0.2f, 0};
    plate.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {2.0f, 0.05f, 3.2f}; });
    SceneObject& area = engine->CreateObject("Checkpoint");
    area.transform().localPosition = {0, 0.1f, 0};
    area.AddComponent<BoxCollider>([](BoxCollider& b) {
        b.size = {10, 0.2f, 10};
        b.isTrigger = true;
    });
    Seconds(2);
    for (const WheelState& w : truck.wheels()) {
        EXPECT_TRUE(w.inContact);
        EXPECT_NEAR(w.contactPoint.y, 0, 1e-3f);
    }
    EXPECT_NEAR(truck.transform().position().y, 0.75f - 9.81f / (4 * truck.suspensionStiffness), 0.01f);
}

TEST_F(VehicleDrivingTest, ALockedTruckHoldsStillUnderFullInputsAndDrivesAgainWhenFreed) {
    VehicleController& truck = ParkedTruck();
    truck.SetInputs(1, 0);
    Seconds(1);
    ASSERT_GT(truck.speed(), 10);
    Rigidbody& body = *truck.rigidbody();
    body.SetKinematic(true);
    StepFixed();
    const Vector3 position = truck.transform().position();
    const Quaternion rotation = truck.transform().rotation();
    const std::vector<WheelState> wheels = truck.wheels();
    truck.SetInputs(1, 1);
    truck.SetHandbrake(true);
    Seconds(2);
    EXPECT_EQ(truck.transform().position(), position);
    EXPECT_TRUE(truck.transform().rotation() == rotation);
    EXPECT_EQ(truck.speed(), 0);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_EQ(truck.wheels()[i].rotation, wheels[i].rotation) << "wheel " << i << " spun up";
        EXPECT_EQ(truck.wheels()[i].steerAngle, wheels[i].steerAngle) << "wheel " << i << " steered";
        EXPECT_TRUE(truck.wheels()[i].inContact);
    }
    body.SetKinematic(false);
    truck.SetInputs(1, 0);
    truck.SetHandbrake(false);
    Seconds(2);
    EXPECT_GT(truck.speed(), 10);
    EXPECT_GT(truck.transform().position().z, position.z + 5);
    EXPECT_NE(truck.wheels()[2].rotation, wheels[2].rotation);
}

// Whatever way the truck lies, the reset stands it on its wheels on the ground below, facing the way it
// headed.
TEST_F(VehicleDrivingTest, ResetStandsATippedTruckUprightWithItsHeadingAndAtRest) {
    const Vector3 tipped[] = {{0, 30, 100}, {0, 30, 180}, {90, 30, 0}, {-70, 30, 25}};
    for (const Vector3& euler : tipped) {
        SCOPED_TRACE(::testing::Message() << "Euler " << euler);
        Fresh();
        VehicleController& truck = ParkedTruck();
        truck.transform().SetPosition({4, 3, -2});
        truck.transform().SetRotation(Quaternion::Euler(euler));
        truck.rigidbody()->SetVelocity({3, -2, 1});
        truck.rigidbody()->SetAngularVelocity({40, 0, 10});
        truck.ResetVehicle();
        const Transform& t = truck.transform();
        EXPECT_GT(Vector3::Dot(t.up(), Vector3::Up()), 0.99999f);
        EXPECT_NEAR(Yaw(t), 30, 0.01f);
        EXPECT_EQ(truck.speed(), 0);
        EXPECT_EQ(truck.rigidbody()->angularVelocity(), Vector3::Zero());
        // Just above the ground, wheels hanging at their rest length.
        EXPECT_NEAR(t.position().y, 0.75f + 0.05f, 1e-4f);
        EXPECT_NEAR(t.position().x, 4, 0.2f);
        Seconds(2);
        for (const WheelState& w : truck.wheels()) EXPECT_TRUE(w.inContact);
        EXPECT_NEAR(Yaw(t), 30, 0.05f);
        EXPECT_NEAR(std::abs(truck.speed()), 0, 0.01f);
    }
}

TEST_F(VehicleDrivingTest, ATruckSettlesOnUnevenGroundWithoutJitter) {
    BumpyGround();
    VehicleController& truck = MakeTruck({3, 1.5f, -7}, 35);
    Seconds(4);
    const Transform& t = truck.transform();
    const Vector3 settled = t.position();
    const Quaternion attitude = t.rotation();
    EXPECT_GT(settled.y - GroundY(settled), 0.4f);
    for (const WheelState& w : truck.wheels()) EXPECT_TRUE(w.inContact);
    float worstStep = 0;
    Vector3 last = settled;
    for (int i = 0; i < 100; ++i) {
        StepFixed();
        worstStep = std::max(worstStep, Vector3::Distance(t.position(), last));
        last = t.position();
    }
    EXPECT_LT(worstStep, 1e-4f);
    EXPECT_LT(Vector3::Distance(t.position(), settled), 1e-3f);
    EXPECT_LT(Quaternion::Angle(t.rotation(), attitude), 0.05f);
    EXPECT_LT(std::abs(truck.speed()), 0.01f);
}

TEST_F(VehicleDrivingTest, AtTopSpeedDownASlopeTheTruckStaysOnTheGround) {
    Slope();
    VehicleController& truck = MakeTruck({0, 0, 20});
    const Transform& t = truck.transform();
    truck.PlaceAt({0, GroundY({0, 0, 20}) + 1, 20}, 0);
    Seconds(1);
    truck.SetSignedSpeed(truck.topSpeed);
    truck.SetInputs(1, 0);
    float lowest = 1e9f;
    int airborne = 0;
    for (int i = 0; i < 200; ++i) {
        StepFixed();
        // The origin sits 0.1 below the chassis box: above 0.1 (measured upright) the box is clear.
        lowest = std::min(lowest, t.position().y - GroundY(t.position()));
        airborne += truck.wheels()[2].inContact ? 0 : 1;
    }
    EXPECT_GT(lowest, 0.3f);
    EXPECT_LT(airborne, 20);
    EXPECT_GT(truck.speed(), truck.topSpeed);  // gravity pulls it past what the engine gives
    EXPECT_GT(t.position().z, 20 + 4 * truck.topSpeed / 3.6f);
    EXPECT_NEAR(t.position().x, 0, 1);
}

// A copy holds no Bullet state of its own: it builds its own vehicle, and either can go without the other.
TEST_F(VehicleDrivingTest, ACopyOfALiveTruckDrivesOnItsOwn) {
    VehicleController& truck = ParkedTruck();
    truck.SetInputs(1, 0);
    Seconds(1);
    SceneObject& copy =
        engine->Instantiate(truck.sceneObject(), {30, kRideHeight, 0}, Quaternion::Euler(0, 90, 0));
    VehicleController& twin = *copy.GetComponent<VehicleController>();
    EXPECT_NE(twin.rigidbody(), truck.rigidbody());
    twin.SetInputs(-1, 0);
    Seconds(2);
    EXPECT_GT(truck.speed(), 40);
    EXPECT_LT(twin.speed(), -10);
    EXPECT_LT(twin.transform().position().x, 30);  // backwards along its own heading (+x)
    engine->Destroy(truck.sceneObject());
    Seconds(1);
    EXPECT_LT(twin.speed(), -20);
    for (const WheelState& w : twin.wheels()) EXPECT_TRUE(w.inContact);
}

// Runs a fixed drive on bumpy ground with the keyboard and returns where the truck ends.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    float speed;
};

class VehicleDeterminismTest : public testing::VehicleFixture {
protected:
    Pose Drive() {
        BumpyGround();
        VehicleController& truck = MakeTruck({0, 1.5f, -30});
        truck.sceneObject().AddComponent<VehicleInput>();
        const struct {
            int frame;
            const char* key;
            bool down;
        } script[] = {{30, "W", true},   {150, "D", true},     {210, "D", false},
                      {260, "A", true},  {330, "Space", true}, {360, "Space", false},
                      {380, "A", false}, {420, "W", false},    {430, "S", true}};
        std::size_t next = 0;
        for (int frame = 0; frame < 520; ++frame) {
            for (; next < std::size(script) && script[next].frame == frame; ++next)
                script[next].down ? engine->input.PressKey(script[next].key)
                                  : engine->input.ReleaseKey(script[next].key);
            Step(1, 1.0 / 60);  // frames with and without a physics step
        }
        return {truck.transform().position(), truck.transform().rotation(), truck.speed()};
    }
};

TEST_F(VehicleDeterminismTest, TheSameInputsGiveTheSameMotionToTheLastBit) {
    const Pose first = Drive();
    Fresh();
    const Pose second = Drive();
    EXPECT_GT(Vector3::Distance(first.position, {0, 0, -30}), 20);  // it really went somewhere
    EXPECT_EQ(std::memcmp(&first.position, &second.position, sizeof(Vector3)), 0)
        << first.position << " vs " << second.position;
    EXPECT_EQ(std::memcmp(&first.rotation, &second.rotation, sizeof(Quaternion)), 0);
    EXPECT_EQ(first.speed, second.speed);
}

// What game tests use to stand a truck at an exact speed inside an area.
TEST_F(VehicleDrivingTest, SetAndHeldSpeedsReadExactly) {
    for (float kmh : {1.0f, -0.5f}) {
        SCOPED_TRACE(kmh);
        Fresh();
        VehicleController& truck = ParkedTruck(90);
        truck.SetSignedSpeed(kmh);
        EXPECT_EQ(truck.speed(), kmh);
        // Nothing drives it: the next step brakes it to a stop.
        StepFixed();
        EXPECT_NE(truck.speed(), kmh);

        const Vector3 start = truck.transform().position();
        truck.HoldSpeed(kmh);
        EXPECT_EQ(truck.speed(), kmh);
        for (int frame = 0; frame < 90; ++frame) {
            Step(1, 1.0 / 60);
            ASSERT_EQ(truck.speed(), kmh) << "frame " << frame;
        }
        // 1.5 s along its heading (+x).
        EXPECT_NEAR(truck.transform().position().x - start.x, kmh / 3.6f * 1.5f, 0.01f);
        EXPECT_NEAR(truck.transform().position().z, start.z, 0.01f);
        truck.ReleaseSpeed();
        Seconds(1);
        EXPECT_LT(std::abs(truck.speed()), 0.05f);
    }
}

class VehicleBadDataTest : public testing::VehicleFixture {};

TEST_F(VehicleBadDataTest, SettingsOutOfRangeAreLoggedOnceAndReplaced) {
    const struct {
        const char* what;
        std::function<void(VehicleController&)> set;
        const char* warning;
    } cases[] = {
        {"radius", [](VehicleController& v) { v.wheelRadius = -1; },
         "wheelRadius -1 is out of range; using 0.01"},
        {"stiffness", [](VehicleController& v) { v.suspensionStiffness = NAN; },
         "suspensionStiffness is not a number; using 30"},
        {"steered", [](VehicleController& v) { v.steeredWheels = 7; },
         "steeredWheels 7 is out of range; using 4"},
        {"steer limit", [](VehicleController& v) { v.highSpeedSteerAngle = 50; },
         "highSpeedSteerAngle 50 is out of range; using 35"},
        {"top speed", [](VehicleController& v) { v.topSpeed = 0; }, "topSpeed 0 is out of range; using 0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        FlatGround();
        VehicleController& truck = MakeTruck({0, kRideHeight, 0});
        Seconds(0.5f);
        c.set(truck);
        truck.SetInputs(1, 1);
        Seconds(2);
        int seen = 0;
        for (const LogLine& l : log.Lines())
            seen += l.level == LogLevel::Warning &&
                    l.text == std::string("VehicleController on \"Truck\": ") + c.warning;
        EXPECT_EQ(seen, 1);
        const Vector3 p = truck.transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, 0);
    }
}

TEST_F(VehicleBadDataTest, AVehicleWithoutBodyOrWheelsStaysInertAndBadInputsAreIgnored) {
    FlatGround();
    SceneObject& bare = engine->CreateObject("Bare");
    VehicleController& lone = bare.AddComponent<VehicleController>();
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "VehicleController on \"Bare\" needs a Rigidbody on its object; it stays inert"));
    lone.SetInputs(1, 0);
    lone.ResetVehicle();
    lone.HoldSpeed(20);
    Seconds(0.5f);
    EXPECT_EQ(lone.speed(), 0);
    EXPECT_EQ(lone.rigidbody(), nullptr);

    VehicleController& truck =
        MakeTruck({0, kRideHeight, 0}, 0, [](VehicleController& v) { v.wheelPositions.clear(); });
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "VehicleController on \"Truck\": wheelPositions has 0 wheels (1 to 16 "
                             "can be driven); the vehicle stays inert"));
    EXPECT_TRUE(truck.wheels().empty());
    truck.SetInputs(1, 0);
    Seconds(1);
    EXPECT_LT(std::abs(truck.speed()), 0.5f);  // a box on the ground
    // Given wheels again and stood up on them, it drives.
    truck.wheelPositions = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    StepFixed();
    truck.ResetVehicle();
    Seconds(2);
    EXPECT_EQ(truck.wheels().size(), 4u);
    EXPECT_GT(truck.speed(), 5);

    // Its body taken away under it: the vehicle stops being one, and comes back with a new body.
    engine->DestroyImmediate(*truck.rigidbody());
    Seconds(0.5f);
    EXPECT_EQ(truck.speed(), 0);
    truck.sceneObject().AddComponent<Rigidbody>([](Rigidbody& r) { r.mass = 1200; });
    truck.ResetVehicle();
    Seconds(1);
    EXPECT_GT(truck.speed(), 5);

    log.Clear();
    truck.SetInputs(NAN, 0);
    truck.SetInputs(0.5f, INFINITY);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(truck.throttle(), 1);
    truck.PlaceAt({NAN, 0, 0}, 0);
    truck.SetSignedSpeed(NAN);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    Seconds(0.5f);
    EXPECT_TRUE(std::isfinite(truck.transform().position().x));
}

}  // namespace
}  // namespace rc

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/vehicle/FreshOnCopy.h"
#include "platform/vehicle/WheelState.h"

namespace rc {

class Rigidbody;
class VehiclePhysics;

// A wheeled vehicle on Bullet's raycast vehicle. It sits on the vehicle's root object, which carries the
// Rigidbody (its mass is the vehicle's mass; its centre of mass is the object's origin) and the chassis
// collider(s). Each wheel is a ray cast down from its connection point through the engine's ray casts, so
// wheels meet terrains and colliders as every other query does; the chassis collider catches what the
// suspension cannot hold.
//
// Driving: SetInputs takes a throttle and a steering input in -1..1 and SetHandbrake a handbrake, applied in
// every physics step until changed. A positive throttle pulls forward (braking first while the vehicle still
// rolls backwards faster than stopSpeed); a negative one brakes while it rolls forward and reverses once it
// is nearly stopped. With no throttle a rolling vehicle coasts against a light brake and a nearly stopped one
// holds still, also on slopes, and then goes to sleep. While the body is kinematic (locked) the inputs are
// ignored: nothing steers, pulls or spins.
//
// Every setting may be written at any time; the next physics step uses it. Values out of range are logged
// once and replaced by the nearest valid ones; a wheel layout that cannot be used leaves the vehicle inert.
class VehicleController final : public Component {
public:
    static constexpr int kMaxWheels = 16;
    static constexpr float kKmhPerMetrePerSecond = 3.6f;

    // Wheel layout: connection points in the object's local space. The first `steeredWheels` entries are the
    // front wheels that steer (wheel 0 is always one of them when any steer); the others are pulled by the
    // engine, or all wheels with allWheelDrive.
    std::vector<Vector3> wheelPositions = {
        {-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    int steeredWheels = 2;
    bool allWheelDrive = false;
    float wheelRadius = 0.4f;            // metres
    float suspensionRestLength = 0.35f;  // metres from the connection point to the wheel's centre, unloaded
    // Spring rate of each wheel per kilogram of the vehicle (N/m per kg), so a tuning holds when the mass
    // changes: the vehicle sinks g / (wheels × stiffness) into its springs.
    float suspensionStiffness = 30;
    float suspensionDamping = 0.8f;  // damping ratio of the springs' bounce: 1 is critical, below 1 bounces
    float frictionSlip = 2;          // grip: the tyre force a wheel can carry per unit of its load
    float rollInfluence = 0.1f;      // how much of the sideways grip rolls the body (0 none, 1 all)

    float topSpeed = 100;        // km/h the engine pulls to
    float reverseTopSpeed = 25;  // km/h
    // Pull at full throttle and braking at full brake as accelerations in m/s² (the forces are these times
    // the body's mass).
    float acceleration = 5;
    float brakeForce = 10;
    float coastBrake = 0.05f;  // share of brakeForce that slows a vehicle rolling without throttle
    float stopSpeed = 2;       // km/h below which the vehicle counts as nearly stopped
    float maxSteerAngle = 35;  // degrees at standstill
    // Degrees at top speed: the steering limit falls linearly from maxSteerAngle to this one with speed.
    float highSpeedSteerAngle = 8;
    float steerSpeed = 120;  // degrees per second the front wheels turn toward the input
    int groundLayers = Layers::kDefaultRaycastMask;  // what the wheels stand on

    VehicleController();
    VehicleController(const VehicleController& other);  // settings only: a copy holds no Bullet state
    ~VehicleController() override;
    static void Settings(SettingList<VehicleController>& s);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Builds the Bullet vehicle when its body is there and hands it this step's settings.
    void FixedUpdate() override;

    // Signed speed in km/h: how fast the body moved in the last physics step, negative while it went
    // backwards along its heading (or its velocity as set since, when game code set one).
    float speed() const;
    // The vehicle's body (the mission locks the vehicle with its SetKinematic); nullptr when there is none.
    Rigidbody* rigidbody() const;
    // One entry per wheel of the layout, as of the last physics step.
    const std::vector<WheelState>& wheels() const { return wheels_; }

    // Driving inputs in -1..1 (values outside are clamped; non-finite ones are ignored with a warning).
    void SetInputs(float throttle, float steer);
    void SetHandbrake(bool on) { handbrake_ = on; }
    float throttle() const { return throttle_; }
    float steer() const { return steer_; }
    bool handbrake() const { return handbrake_; }

    // Sets the vehicle upright on the ground under it, keeping its heading (yaw), and brings it to rest:
    // velocities, steering and suspension are reset and a speed hold is released.
    void ResetVehicle();

    // Test support. PlaceAt puts the body's origin exactly at `position`, upright with the heading in
    // degrees (0 faces +z, 90 faces +x), at rest.
    void PlaceAt(Vector3 position, float headingDegrees);
    // Gives the body `kmh` along its heading (negative: backwards), keeping its velocity across the heading.
    // speed() then reads exactly that value until a physics step changes the body's velocity. A locked
    // vehicle keeps the velocity for when it is freed and reads 0 meanwhile.
    void SetSignedSpeed(float kmh);
    // As SetSignedSpeed, and again at the end of every physics step until ReleaseSpeed (or PlaceAt and
    // ResetVehicle), so that speed() reads exactly `kmh` across frames: the body moves along its heading at
    // that speed whatever the throttle, while the wheels and gravity still act across the heading and turn
    // it.
    void HoldSpeed(float kmh);
    void ReleaseSpeed() { hold_.reset(); }
    bool holdingSpeed() const { return hold_.has_value(); }

private:
    // The settings as a physics step uses them, made valid.
    struct Tuning {
        int wheelCount = 0;
        int steered = 0;
        float radius, restLength, stiffness, damping, frictionSlip, rollInfluence;
        float topSpeed, reverseTopSpeed, acceleration, brakeForce, coastBrake, stopSpeed;
        float maxSteerAngle, highSpeedSteerAngle, steerSpeed;
    };
    // A signed speed that speed() reads for as long as the body's velocity is still `velocity`.
    struct SpeedReading {
        float kmh;
        Vector3 velocity;
    };

    std::string Name() const;
    bool MakeTuning(Tuning& out);
    void Report(const std::vector<std::string>& problems);
    void BuildWheelStates();
    void Build(Rigidbody& body);
    void TearDown();
    void ApplyTuning();
    void PhysicsStep(float dt);
    void StopWheels();
    float SteerLimit(float absKmh) const;
    Vector3 Forward() const;

    Ref<Rigidbody> body_;
    std::vector<WheelState> wheels_;
    Tuning tuning_{};
    bool usable_ = false;  // the last tuning had a wheel layout to drive on
    std::vector<std::string> reported_;
    float throttle_ = 0;
    float steer_ = 0;
    bool handbrake_ = false;
    bool warnedInput_ = false;
    float steerAngle_ = 0;  // degrees, the front wheels' current angle
    std::optional<float> hold_;
    std::optional<SpeedReading> exact_;  // set by SetSignedSpeed and HoldSpeed
    // What the last physics step moved at. Bullet's velocity after the step already holds the wheels' push
    // for the next one (at rest, the springs' lift that the next step's gravity cancels), so it is not the
    // speed the vehicle went.
    std::optional<SpeedReading> stepped_;
    FreshOnCopy<std::unique_ptr<VehiclePhysics>> physics_;
};

}  // namespace rc

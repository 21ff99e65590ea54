/*
 * Drives a Bullet raycast vehicle on the object's Rigidbody. FixedUpdate checks the public
 * settings into tuning_, rebuilds the wheels or the Bullet objects when the wheel count or the
 * chassis changes, and copies the tuning across. The physics world then reaches PhysicsStep
 * through a registered action; it turns the stored inputs into steering, pull and brakes and
 * writes the outcome back to wheels_. SetInputs only stores values, so they act from the next step
 * on. tuning_, wheels_ and the Bullet wheels must agree in number and order, as one index serves
 * all three.
 */
#include "platform/vehicle/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace rc {

namespace {

constexpr float kGravity = 9.81f;
// The engine's pull fades over the last part of the way to the top speed, so that speed settles there.
constexpr float kTopSpeedTaper = 0.05f;
// A wheel's spring never pushes harder than this many times the whole vehicle's weight: a hard landing is
// caught by the chassis collider instead of a huge impulse.
constexpr float kMaxSuspensionLoad = 10;
// How far above the vehicle the ground is looked for by ResetVehicle, and how far down.
constexpr float kResetProbeHeight = 3;
// Measured from the raised start, so the ray ends 17 below the vehicle's position.
constexpr float kResetProbeLength = 20;
constexpr float kResetClearance = 0.05f;

// Where the engine's pull stands on the way to `top`: 1 well below it, 0 at or above it.
float Taper(float kmh, float top) {
    // The negated test also catches NaN, and a top of 0 would divide by zero. With a top of 100
    // the pull is whole up to 95 km/h, half at 97.5 and gone at 100.
    if (!(top > 0)) return 0;
    return Mathf::Clamp01((top - kmh) / (kTopSpeedTaper * top));
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -30
    // becomes 330, and 750 becomes 30.
    const float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

std::string Number(float v) {
    return SettingText<float>::Format(v);
}

// `value` when it is finite and within [min, max]; otherwise a usable value, with a note of what was wrong.
float Checked(float value, float min, float max, float fallback, const char* name,
              std::vector<std::string>& problems) {
    if (!std::isfinite(value)) {
        problems.push_back(std::string(name) + " is not a number; using " + Number(fallback));
        return fallback;
    }
    // Out of range means the nearest end, not the fallback: a maxSteerAngle of 120 becomes 89 and
    // not 35.
    if (value < min || value > max) {
        const float used = std::clamp(value, min, max);
        problems.push_back(std::string(name) + " " + Number(value) + " is out of range; using " +
                           Number(used));
        return used;
    }
    return value;
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const VehicleController& other) = default;
// Defined here, where VehiclePhysics is a complete type, which the unique_ptr in physics_ needs to
// delete it.
VehicleController::~VehicleController() = default;

void VehicleController::Settings(SettingList<VehicleController>& s) {
    s.Add("wheelPositions", &VehicleController::wheelPositions)
        .Add("steeredWheels", &VehicleController::steeredWheels)
        .Add("allWheelDrive", &VehicleController::allWheelDrive)
        .Add("wheelRadius", &VehicleController::wheelRadius)
        .Add("suspensionRestLength", &VehicleController::suspensionRestLength)
        .Add("suspensionStiffness", &VehicleController::suspensionStiffness)
        .Add("suspensionDamping", &VehicleController::suspensionDamping)
        .Add("frictionSlip", &VehicleController::frictionSlip)
        .Add("rollInfluence", &VehicleController::rollInfluence)
        .Add("topSpeed", &VehicleController::topSpeed)
        .Add("reverseTopSpeed", &VehicleController::reverseTopSpeed)
        .Add("acceleration", &VehicleController::acceleration)
        .Add("brakeForce", &VehicleController::brakeForce)
        .Add("coastBrake", &VehicleController::coastBrake)
        .Add("stopSpeed", &VehicleController::stopSpeed)
        .Add("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Add("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Add("steerSpeed", &VehicleController::steerSpeed)
        .Add("groundLayers", &VehicleController::groundLayers)
        .Operation("ResetVehicle", &VehicleController::ResetVehicle);
}

std::string VehicleController::Name() const {
    return "VehicleController on \"" + sceneObject().name + "\"";
}

// ---- Lifecycle -------------------------------------------------------------------------------------------

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
    if (!body_) Log::Error(Name() + " needs a Rigidbody on its object; it stays inert");
    // Filled in already here, so that the wheels can be read with their rest pose before the first
    // FixedUpdate.
    usable_ = MakeTuning(tuning_);
    BuildWheelStates();
}

void VehicleController::OnDisable() {
    // Only the Bullet side goes; wheels_ stays, and the next FixedUpdate builds the vehicle again.
    TearDown();
}

void VehicleController::OnDestroy() {
    TearDown();
}

void VehicleController::FixedUpdate() {
    const bool usable = MakeTuning(tuning_);
    // Bullet's vehicle can add wheels but not remove them, so a new count means starting over.
    // tuning_ holds the new count by now, and wheels_ must match it before ApplyTuning indexes
    // both.
    if (usable != usable_ || tuning_.wheelCount != static_cast<int>(wheels_.size())) {
        TearDown();
        usable_ = usable;
        BuildWheelStates();
    }
    if (!body_) body_ = GetComponent<Rigidbody>();  // one may have been added since
    Rigidbody* body = rigidbody();
    // A disabled or missing body counts as no chassis, which leads to the teardown below.
    btRigidBody* chassis = body && body->enabled() ? body->bulletBody() : nullptr;
    if (!usable_ || !chassis) {
        TearDown();
        return;
    }
    // The body was destroyed and made anew.
    if (physics_.value && &physics_.value->chassis() != chassis) TearDown();
    if (!physics_.value) Build(*body);
    // Runs on each FixedUpdate, so edited settings reach Bullet without a rebuild.
    ApplyTuning();
}

void VehicleController::Build(Rigidbody& body) {
    PhysicsWorld& world = PhysicsWorld::Of(engine());
    // The callback holds a bare `this`, so the action must leave the world before this component
    // goes; OnDisable and OnDestroy see to that through TearDown.
    physics_.value = std::make_unique<VehiclePhysics>(world, *body.bulletBody(), body.Id(),
                                                      [this](float dt) { PhysicsStep(dt); });
    btRaycastVehicle& vehicle = physics_.value->vehicle();
    btRaycastVehicle::btVehicleTuning tuning;
    // The wheels point down and their axles along -x in the chassis's own space. Adding them in
    // list order makes index i the same wheel in Bullet and in wheels_. The default tuning passed
    // here is replaced by ApplyTuning right after Build.
    for (const WheelState& w : wheels_)
        vehicle.addWheel(ToBullet(w.connectionPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                         tuning_.restLength, tuning_.radius, tuning, w.steers);
    world.bullet().addAction(physics_.value.get());
}

void VehicleController::TearDown() {
    // Makes repeated calls harmless, such as OnDisable followed by OnDestroy.
    if (!physics_.value) return;
    // The action is taken out before it is freed, or the world would keep a dangling pointer. With
    // no world there is no list to take it from.
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>())
        world->bullet().removeAction(physics_.value.get());
    physics_.value.reset();
    StopWheels();
}

// ---- Settings --------------------------------------------------------------------------------------------

bool VehicleController::MakeTuning(Tuning& t) {
    // Only a bad wheel list makes the result false; other bad settings get a usable value in `t`
    // and a note.
    std::vector<std::string> problems;
    bool usable = true;
    const int count = static_cast<int>(wheelPositions.size());
    if (count == 0 || count > kMaxWheels) {
        problems.push_back("wheelPositions has " + std::to_string(count) + " wheels (1 to " +
                           std::to_string(kMaxWheels) + " can be driven); the vehicle stays inert");
        usable = false;
    }
    for (const Vector3& p : wheelPositions)
        if (usable && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
            // Clearing `usable` also ends the checks for the remaining points, so a list with
            // several bad points gives one note.
            problems.push_back("wheelPositions holds a point that is not a number; the vehicle stays inert");
            usable = false;
        }
    // An inert vehicle gets 0 wheels, which empties wheels_ and turns the wheel loops into no-ops.
    t.wheelCount = usable ? count : 0;
    if (steeredWheels < 0 || steeredWheels > t.wheelCount) {
        const int used = std::clamp(steeredWheels, 0, t.wheelCount);
        // With the count forced to 0 an ordinary steeredWheels looks out of range, so an inert
        // vehicle gets no note about it.
        if (usable)
            problems.push_back("steeredWheels " + std::to_string(steeredWheels) + " is out of range; using " +
                               std::to_string(used));
        t.steered = used;
    } else {
        t.steered = steeredWheels;
    }
    constexpr float kBig = 1e6f;
    t.radius = Checked(wheelRadius, 0.01f, 10, 0.4f, "wheelRadius", problems);
    t.restLength = Checked(suspensionRestLength, 0.01f, 10, 0.35f, "suspensionRestLength", problems);
    t.stiffness = Checked(suspensionStiffness, 0.1f, 1000, 30, "suspensionStiffness", problems);
    t.damping = Checked(suspensionDamping, 0, 10, 0.8f, "suspensionDamping", problems);
    t.frictionSlip = Checked(frictionSlip, 0, kBig, 2, "frictionSlip", problems);
    t.rollInfluence = Checked(rollInfluence, 0, 1, 0.1f, "rollInfluence", problems);
    // The lower end is above 0 because SteerLimit divides by this value.
    t.topSpeed = Checked(topSpeed, 0.1f, kBig, 100, "topSpeed", problems);
    t.reverseTopSpeed = Checked(reverseTopSpeed, 0, kBig, 25, "reverseTopSpeed", problems);
    t.acceleration = Checked(acceleration, 0, kBig, 5, "acceleration", problems);
    t.brakeForce = Checked(brakeForce, 0, kBig, 10, "brakeForce", problems);
    t.coastBrake = Checked(coastBrake, 0, 1, 0.05f, "coastBrake", problems);
    t.stopSpeed = Checked(stopSpeed, 0, kBig, 2, "stopSpeed", problems);
    t.maxSteerAngle = Checked(maxSteerAngle, 0, 89, 35, "maxSteerAngle", problems);
    // Its upper end is the angle checked just before, so the order matters: with maxSteerAngle 5,
    // a setting of 8 is used as 5.
    t.highSpeedSteerAngle =
        Checked(highSpeedSteerAngle, 0, t.maxSteerAngle, 8, "highSpeedSteerAngle", problems);
    t.steerSpeed = Checked(steerSpeed, 0, kBig, 120, "steerSpeed", problems);
    // Report also runs with an empty list when something was reported earlier, as that is what
    // clears the old entries.
    if (!problems.empty() || !reported_.empty()) Report(problems);
    return usable;
}

// Logs each problem once, for as long as it lasts; one that goes and comes back is logged again.
void VehicleController::Report(const std::vector<std::string>& problems) {
    // Problems are matched by their text, so a different out-of-range number counts as a new one
    // and is logged.
    for (const std::string& p : problems)
        if (std::find(reported_.begin(), reported_.end(), p) == reported_.end())
            Log::Warning(Name() + ": " + p);
    reported_ = problems;
}

void VehicleController::BuildWheelStates() {
    wheels_.assign(static_cast<std::size_t>(tuning_.wheelCount), WheelState{});
    for (int i = 0; i < tuning_.wheelCount; ++i) {
        WheelState& w = wheels_[static_cast<std::size_t>(i)];
        w.connectionPoint = wheelPositions[static_cast<std::size_t>(i)];
        w.radius = tuning_.radius;
        w.suspensionLength = tuning_.restLength;
        // The steered wheels are the first in the list. With 4 wheels, 2 of them steered and no
        // all-wheel drive, wheels 0 and 1 steer while 2 and 3 drive.
        w.steers = i < tuning_.steered;
        w.drives = allWheelDrive || !w.steers;
    }
}

void VehicleController::ApplyTuning() {
    btRaycastVehicle& vehicle = physics_.value->vehicle();
    const Rigidbody& body = *body_;
    const float mass = body.mass > 0 && std::isfinite(body.mass) ? body.mass : 1e-4f;
    // Bullet multiplies stiffness and damping by the chassis mass at each wheel, so n wheels act
    // as a spring of n * k per unit of mass. Critical damping for that is 2 * sqrt(n * k), and one
    // wheel's share is 2 * sqrt(k / n). With stiffness 30, damping 0.8 and 4 wheels this gives 1.6
    // * sqrt(7.5), about 4.38.
    const float wheelCount = static_cast<float>(tuning_.wheelCount);
    // Damping per unit of mass that gives the whole body's bounce the damping ratio asked for.
    const float damping = 2 * tuning_.damping * std::sqrt(tuning_.stiffness / wheelCount);
    for (int i = 0; i < tuning_.wheelCount; ++i) {
        btWheelInfo& w = vehicle.getWheelInfo(i);
        WheelState& state = wheels_[static_cast<std::size_t>(i)];
        state.connectionPoint = wheelPositions[static_cast<std::size_t>(i)];
        state.radius = tuning_.radius;
        state.steers = i < tuning_.steered;
        state.drives = allWheelDrive || !state.steers;
        w.m_chassisConnectionPointCS = ToBullet(state.connectionPoint);
        // Bullet takes the travel in centimetres: a rest length of 0.35 gives 35, so the shortest
        // spring is 0.35 - 0.35 = 0.
        w.m_suspensionRestLength1 = tuning_.restLength;
        // The wheel may rise up to its connection point; beyond that the chassis collider takes over.
        w.m_maxSuspensionTravelCm = tuning_.restLength * 100;
        w.m_wheelsRadius = tuning_.radius;
        w.m_suspensionStiffness = tuning_.stiffness;
        w.m_wheelsDampingCompression = damping;
        w.m_wheelsDampingRelaxation = damping;
        w.m_frictionSlip = tuning_.frictionSlip;
        w.m_rollInfluence = tuning_.rollInfluence;
        // The limit is for each wheel: a body of 1000 kg gives 10 * 1000 * 9.81 = 98100 N.
        w.m_maxSuspensionForce = kMaxSuspensionLoad * mass * kGravity;
        w.m_bIsFrontWheel = state.steers;
    }
    physics_.value->raycaster().layerMask = groundLayers;
}

// ---- The physics step ------------------------------------------------------------------------------------

float VehicleController::SteerLimit(float absKmh) const {
    // With 35 and 8 degrees and a top speed of 100, a speed of 50 km/h allows 21.5 degrees.
    return Mathf::Lerp(tuning_.maxSteerAngle, tuning_.highSpeedSteerAngle, absKmh / tuning_.topSpeed);
}

// Runs inside the world's step. The order matters: the speed is read first, then it sets the
// steering limit and decides between pull and brake, the wheels get their shares, Bullet moves the
// vehicle, and only then are the wheel results copied out.
void VehicleController::PhysicsStep(float dt) {
    btRigidBody& chassis = physics_.value->chassis();
    btRaycastVehicle& vehicle = physics_.value->vehicle();
    // The body may have been destroyed since the last FixedUpdate, or be out of the world (disabled).
    const Rigidbody* body = body_.Get();
    if (!body || body->bulletBody() != &chassis || !chassis.getBroadphaseHandle()) return;
    const Tuning& t = tuning_;
    const btVector3 forward = chassis.getWorldTransform().getBasis().getColumn(2);
    const btVector3 velocity = chassis.getLinearVelocity();
    // The size is that of the whole velocity and only the sign comes from the heading, so a
    // vehicle sliding sideways at 10 m/s reads 36 km/h and not 0.
    float kmh = velocity.length() * kKmhPerMetrePerSecond;
    if (forward.dot(velocity) < 0) kmh = -kmh;
    const bool locked = chassis.isStaticOrKinematicObject();

    float drive = 0;  // share of the engine's pull, negative backwards
    float brake = 0;  // share of the full brake on every wheel
    if (!locked) {
        // While a speed is held, the held value sets the limit instead of the measured one.
        const float limit = SteerLimit(std::abs(hold_ ? *hold_ : kmh));
        // At 120 degrees a second and a step of 0.02 s, the wheels turn by at most 2.4 degrees
        // here.
        steerAngle_ = Mathf::MoveTowards(steerAngle_, steer_ * limit, t.steerSpeed * dt);
        // The limit shrinks as the speed rises, so an angle allowed one step ago may now be too
        // wide.
        steerAngle_ = std::clamp(steerAngle_, -limit, limit);
        if (throttle_ > 0) {
            // Throttle against the motion brakes first. With stopSpeed 2 and throttle 0.5, rolling
            // back at 10 km/h gives half the brake, while at 1 km/h the engine already pulls
            // forward.
            if (kmh < -t.stopSpeed)
                brake = throttle_;
            else
                drive = throttle_ * Taper(kmh, t.topSpeed);
        } else if (throttle_ < 0) {
            // The mirror image for reverse: -kmh makes the backward speed positive for Taper,
            // while `drive` keeps the throttle's minus sign.
            if (kmh > t.stopSpeed)
                brake = -throttle_;
            else
                drive = throttle_ * Taper(-kmh, t.reverseTopSpeed);
        } else {
            // Without throttle the full brake below stopSpeed brings the vehicle to rest and keeps
            // it there; above it only the coasting share applies.
            brake = std::abs(kmh) < t.stopSpeed ? 1 : t.coastBrake;
        }
        // A sleeping body would take the branch below that skips updateVehicle, so the throttle or
        // a held speed has to wake it.
        if (throttle_ != 0 || hold_) chassis.activate(true);
    }

    // Static and kinematic bodies have an inverse mass of 0, so `locked` also guards this
    // division.
    const float mass = locked ? 0 : 1 / chassis.getInvMass();
    int driven = 0;
    // Driven wheels blocked by the handbrake are left out, so the whole pull goes to the others;
    // if none are left, it is 0.
    for (const WheelState& w : wheels_) driven += w.drives && !(handbrake_ && !w.steers);
    // The shares add up to mass times acceleration: 1000 kg at 5 with two driven wheels gives 2500
    // N each at full drive.
    const float pull = driven > 0 ? drive * t.acceleration * mass / static_cast<float>(driven) : 0;
    // Bullet's brake is the most impulse a wheel's rolling friction may give in one step.
    const float fullBrake = t.brakeForce * mass * dt / static_cast<float>(t.wheelCount);
    for (int i = 0; i < t.wheelCount; ++i) {
        const WheelState& w = wheels_[static_cast<std::size_t>(i)];
        const bool held = handbrake_ && !w.steers;
        vehicle.setSteeringValue(w.steers ? steerAngle_ * Mathf::kDeg2Rad : 0, i);
        // The handbrake wins over the throttle: a held wheel gets the full brake and no pull.
        const bool pulls = w.drives && !held && pull != 0;
        vehicle.applyEngineForce(pulls ? pull : 0, i);
        vehicle.setBrake(held ? fullBrake : pulls ? 0 : brake * fullBrake, i);
    }

    if (locked || !chassis.isActive()) {
        // Nothing may push a locked or sleeping body: only look where the wheels touch.
        for (int i = 0; i < t.wheelCount; ++i) vehicle.rayCast(vehicle.getWheelInfo(i));
    } else {
        vehicle.updateVehicle(dt);
        // updateVehicle changes the chassis velocity at once through impulses, so the hold has to
        // follow it to have the last word.
        if (hold_) {
            // Along the heading exactly the held speed; across it the wheels and gravity act as ever.
            const btVector3 v = chassis.getLinearVelocity();
            // Swaps only the forward part of the velocity: holding 36 km/h with 9.5 m/s along the
            // heading adds 0.5 m/s.
            chassis.setLinearVelocity(v + forward * (*hold_ / kKmhPerMetrePerSecond - forward.dot(v)));
            exact_ = SpeedReading{*hold_, FromBullet(chassis.getLinearVelocity())};
        }
    }
    // Pairs the speed read at the start of the step with the velocity the step ends on; speed()
    // returns it for as long as the body still has that velocity.
    stepped_ = SpeedReading{locked ? 0 : kmh, FromBullet(chassis.getLinearVelocity())};

    for (int i = 0; i < t.wheelCount; ++i) {
        btWheelInfo& info = vehicle.getWheelInfo(i);
        // Kept within a turn so that a long drive does not wear out the float's precision.
        info.m_rotation = std::fmod(info.m_rotation, 2 * Mathf::kPi);
        WheelState& w = wheels_[static_cast<std::size_t>(i)];
        w.steerAngle = info.m_steering * Mathf::kRad2Deg;
        w.inContact = info.m_raycastInfo.m_isInContact;
        w.rotation = WrapDegrees(info.m_rotation * Mathf::kRad2Deg);
        w.suspensionLength = info.m_raycastInfo.m_suspensionLength;
        w.contactPoint = FromBullet(info.m_raycastInfo.m_contactPointWS);
    }
}

// Without Bullet objects no step refreshes the wheels, so contact and steering are cleared here;
// spin and suspension length keep their last values.
void VehicleController::StopWheels() {
    for (WheelState& w : wheels_) {
        w.inContact = false;
        w.steerAngle = 0;
    }
    steerAngle_ = 0;
}

// ---- Reading ---------------------------------------------------------------------------------------------

Rigidbody* VehicleController::rigidbody() const {
    return body_.Get();
}

Vector3 VehicleController::Forward() const {
    return transform().forward();
}

float VehicleController::speed() const {
    const Rigidbody* body = body_.Get();
    if (!body) return 0;
    const Vector3 velocity = body->velocity();
    // A stored reading counts only while the body still has the velocity it was stored with, so a
    // collision or another script's change drops it by itself. It gives back the very number that
    // was set, free of rounding from km/h to m/s and back. The exact reading goes first, since
    // after a held step both match.
    if (exact_ && velocity == exact_->velocity) return exact_->kmh;
    if (stepped_ && velocity == stepped_->velocity) return stepped_->kmh;
    const float kmh = velocity.Magnitude() * kKmhPerMetrePerSecond;
    return Vector3::Dot(Forward(), velocity) < 0 ? -kmh : kmh;
}

// ---- Driving ---------------------------------------------------------------------------------------------

void VehicleController::SetInputs(float throttle, float steer) {
    // One bad number rejects the pair, and the earlier throttle and steer stay in force.
    if (!std::isfinite(throttle) || !std::isfinite(steer)) {
        if (!warnedInput_) Log::Warning(Name() + ": ignored driving inputs that are not numbers");
        warnedInput_ = true;
        return;
    }
    warnedInput_ = false;
    throttle_ = std::clamp(throttle, -1.0f, 1.0f);
    steer_ = std::clamp(steer, -1.0f, 1.0f);
}

void VehicleController::PlaceAt(Vector3 position, float headingDegrees) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(headingDegrees)) {
        Log::Warning(Name() + ": PlaceAt ignored a position or heading that is not a number");
        return;
    }
    // Position and rotation are set before the body's motion is cleared and the body woken, so the
    // next step starts from rest at the new place.
    transform().SetPosition(position);
    transform().SetRotation(Quaternion::Euler(0, headingDegrees, 0));
    if (Rigidbody* body = body_.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->WakeUp();
    }
    // A hold left in place would drive the vehicle off again at the next step, and old readings
    // belong to the motion just ended. throttle_ and steer_ are kept and act again from that step
    // on.
    hold_.reset();
    exact_.reset();
    stepped_.reset();
    steerAngle_ = 0;
    if (physics_.value) {
        btRaycastVehicle& vehicle = physics_.value->vehicle();
        vehicle.resetSuspension();
        for (int i = 0; i < vehicle.getNumWheels(); ++i) {
            // Bullet goes on turning a wheel off the ground by its last m_deltaRotation, so
            // without this the wheels would still spin after the move.
            vehicle.getWheelInfo(i).m_deltaRotation = 0;
            vehicle.setSteeringValue(0, i);
        }
    }
    // The readable copies are brought in line here, because PhysicsStep refreshes them only at its
    // next run.
    for (WheelState& w : wheels_) {
        w.steerAngle = 0;
        w.suspensionLength = tuning_.restLength;
    }
}

void VehicleController::ResetVehicle() {
    const Transform& t = transform();
    // The heading: the flattened forward axis, or, when that points (nearly) straight up or down, the
    // direction the right axis gives, which is level whenever the forward one is not.
    Vector3 heading = Vector3(t.forward().x, 0, t.forward().z);
    // The limit is on the squared length, so this applies when the forward axis is within about 6
    // degrees of vertical. For an upright vehicle the cross product gives the forward axis itself.
    if (heading.SqrMagnitude() < 0.01f) heading = Vector3::Cross(t.right(), Vector3::Up());
    heading = Vector3(heading.x, 0, heading.z);
    // x comes before z because yaw is counted from +z towards +x: a heading along +x gives 90
    // degrees.
    const float yaw = heading.SqrMagnitude() > 0 ? Mathf::Atan2(heading.x, heading.z) * Mathf::kRad2Deg : 0;

    Vector3 position = t.position();
    if (Rigidbody* body = body_.Get()) {
        RaycastHit hit;
        // Starting above the vehicle lets the ray find ground that the vehicle has sunk into. When
        // nothing is hit the height stays as it was.
        const Ray down(position + Vector3::Up() * kResetProbeHeight, Vector3::Down());
        if (WheelRaycaster::Cast(PhysicsWorld::Of(engine()), down, kResetProbeLength, groundLayers,
                                 body->Id(), hit)) {
            // Upright, the lowest wheel's bottom rests just above the ground.
            float lowest = 0;
            bool any = false;
            for (const WheelState& w : wheels_) {
                const float bottom = w.connectionPoint.y - tuning_.restLength - tuning_.radius;
                // The first wheel sets the value outright; starting from 0 would be wrong for
                // wheels whose bottoms all lie above the origin.
                lowest = any ? std::min(lowest, bottom) : bottom;
                any = true;
            }
            // With a connection height of 0, rest length 0.35 and radius 0.4 the bottom is at
            // -0.75, so over ground at 2 the vehicle goes to 2 + 0.75 + 0.05 = 2.8.
            position.y = hit.point.y - lowest + kResetClearance;
        }
    }
    // PlaceAt also stops the body and drops a held speed, so a reset ends both.
    PlaceAt(position, yaw);
}

void VehicleController::SetSignedSpeed(float kmh) {
    if (!std::isfinite(kmh)) {
        Log::Warning(Name() + ": ignored a speed that is not a number");
        return;
    }
    Rigidbody* body = body_.Get();
    if (!body) return;
    // Along the heading `kmh`; across it the body keeps what it had (the springs' lift at rest).
    const Vector3 forward = Forward();
    Vector3 velocity = body->velocity();
    // The forward part is replaced, not added to: asking for 36 km/h at 4 m/s along the heading
    // adds 6 m/s.
    velocity += forward * (kmh / kKmhPerMetrePerSecond - Vector3::Dot(forward, velocity));
    body->SetVelocity(velocity);
    // Stored with the velocity just set, so that speed() answers exactly `kmh` until that velocity
    // changes. hold_ is left alone, so a speed already held comes back at the next step.
    exact_ = SpeedReading{kmh, velocity};
}

void VehicleController::HoldSpeed(float kmh) {
    if (!std::isfinite(kmh)) {
        Log::Warning(Name() + ": ignored a speed that is not a number");
        return;
    }
    // Sets the speed at once, so it can be read before the next step; hold_ then makes PhysicsStep
    // restore it after each vehicle update. Without a body this call does nothing, but the hold is
    // still stored.
    SetSignedSpeed(kmh);
    hold_ = kmh;
}

}  // namespace rc

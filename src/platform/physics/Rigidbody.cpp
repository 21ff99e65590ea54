/*
 * Fronts a Bullet body with checked calls in degree-based units, converting to and from Bullet's
 * radians. Enabling hands the component to the physics world, disabling withdraws it and
 * destruction releases it. The flag `simulated_` steers most calls: while it is set they reach the
 * Bullet body, otherwise velocities are held, poses come from the transform and forces are
 * dropped. Requested moves are only stored here, a later one replacing an earlier one.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SettingText.h"
#include "platform/physics/BulletConversions.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Values Bullet would carry into every later step: a velocity, force or move that is not finite (or, for a
// velocity, faster than the world's reach per second) is refused with an error and changes nothing.
bool Rigidbody::Refused(const char* what, Vector3 value, float limit) const {
    // Finiteness is tested first, so a NaN never reaches the comparison. With the default infinite
    // limit each finite value passes, even one whose magnitude overflows to infinity.
    if (Finite(value) && value.Magnitude() <= limit) return false;
    Log::Error(
        "Rigidbody on \"" + sceneObject().name + "\": " + what + " " + SettingText<Vector3>::Format(value) +
        (Finite(value) ? " is faster than " + setting_text::FormatFloat(limit) + " m/s" : " is not finite") +
        "; ignored");
    return true;
}

// The slot, Bullet body, held velocities and pending moves keep their defaults, so the copy does
// not share the original's body. A setting added to the class has to be listed here as well, or
// copies lose it.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints) {}

void Rigidbody::Settings(SettingList<Rigidbody>& s) {
    s.Add("mass", &Rigidbody::mass)
        .Add("drag", &Rigidbody::drag)
        .Add("angularDrag", &Rigidbody::angularDrag)
        .Add("useGravity", &Rigidbody::useGravity)
        .Add("isKinematic", &Rigidbody::isKinematic)
        .Add("constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(engine()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>()) world->ReleaseBody(*this);
}

void Rigidbody::SetKinematic(bool value) {
    isKinematic = value;
    if (slot_ && simulated_) engine().GetSystem<PhysicsWorld>()->ApplyBodySettings(*slot_);
}

Vector3 Rigidbody::velocity() const {
    return simulated_ ? FromBullet(body_->getLinearVelocity()) : heldVelocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (Refused("velocity", value, PhysicsWorld::kReach)) return;
    if (simulated_ && !isKinematic) {
        body_->setLinearVelocity(ToBullet(value));
        // Bullet does not integrate a sleeping body, so a new speed would have no effect without
        // waking it; a zero velocity leaves a sleeper asleep.
        if (value.SqrMagnitude() > 0) body_->activate(true);
    } else {
        heldVelocity_ = value;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return simulated_ ? FromBullet(body_->getAngularVelocity()) * Mathf::kRad2Deg : heldAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (Refused("angular velocity", value)) return;
    if (simulated_ && !isKinematic) {
        body_->setAngularVelocity(ToBullet(value * Mathf::kDeg2Rad));
        if (value.SqrMagnitude() > 0) body_->activate(true);
    } else {
        heldAngularVelocity_ = value;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Unlike a velocity, a force is not held: outside the world or while kinematic it is dropped
    // without a log entry, since the refusal check comes last.
    if (!simulated_ || isKinematic || Refused("force", force)) return;
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration, with the mass recovered from Bullet's inverse
            // mass: at mass 2 the inverse is 0.5, so an acceleration of 3 becomes a force of 6.
            body_->applyCentralForce(f * static_cast<btScalar>(1.0 / body_->getInvMass()));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the linear factor that Bullet's force and
            // impulse calls apply, so it is multiplied in here; an axis with factor 0 gains no
            // speed.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!simulated_ || isKinematic || Refused("torque", torque)) return;
    const btVector3 t = ToBullet(torque * Mathf::kDeg2Rad);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the world-space inverse inertia gives the inertia tensor, which turns the
            // wanted angular acceleration into a torque.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (Refused("MovePosition to", position)) return;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w)) {
        Log::Error("Rigidbody on \"" + sceneObject().name +
                   "\": MoveRotation to a rotation that is not finite; ignored");
        return;
    }
    moveRotation_ = rotation;
}

Vector3 Rigidbody::position() const {
    return simulated_ ? FromBullet(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return simulated_ ? FromBullet(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::Sleep() {
    if (!simulated_ || isKinematic) return;
    // Zeroed first, so the body does not resume its old motion when it is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (simulated_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return simulated_ && !isKinematic && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace rc

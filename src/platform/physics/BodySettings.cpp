/*
 * Keeps Bullet bodies in step with gravity and with the settings on their Rigidbody. ApplyMass
 * pushes the whole set to Bullet and copies the raw values into the BodySlot; Apply compares
 * against those copies and calls ApplyMass only on a difference, taking the body out of the world
 * and back when the mode switches. SetGravity reaches dynamic bodies in the world at once; others
 * get gravity_ when ApplyMass next runs for them.
 */
#include "platform/physics/BodySettings.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BitwiseSame.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace rc {

namespace {

// Drag as common engines define it (v ← v / (1 + drag·dt) per step) in Bullet's terms (v ← v·(1 − d)^dt).
float DragToDamping(float drag) {
    // Written as a negation so that NaN, like zero and negative drag, gives no damping.
    if (!(drag > 0)) return 0;
    const float dt = Time::kFixedDeltaTime;
    // Solves (1 − d)^dt = 1 / (1 + drag·dt) for d: with drag 1 and a step of 0.02, say, d = 1 −
    // (1/1.02)^50, about 0.63.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

BodySettings::BodySettings(BulletScene& scene) : scene_(scene) {
    scene_.world().setGravity(ToBullet(gravity_));
}

void BodySettings::SetGravity(Vector3 value, const std::vector<std::unique_ptr<BodySlot>>& bodies) {
    gravity_ = value;
    scene_.world().setGravity(ToBullet(value));
    for (auto& b : bodies)
        if (b->inWorld && b->useGravity && !b->kinematic) {
            b->body->setGravity(ToBullet(value));
            b->body->activate();
        }
}

void BodySettings::ApplyMass(BodySlot& b, bool entering) const {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Entering the world or switching mode starts the body from rest, or from the velocity set meanwhile.
    const bool switched = entering || b.kinematic != rb.isKinematic;
    b.kinematic = rb.isKinematic;
    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.settingsApplied || !SameSetting(mass, b.mass))
            Log::Warning("Rigidbody on \"" + rb.sceneObject().name + "\" has mass " + std::to_string(mass) +
                         "; using 0.0001");
        mass = 1e-4f;
    }
    // The raw value is kept, not the substitute: a mass of 0 remembered as 0.0001 would look
    // changed at every Apply.
    b.mass = rb.mass;
    if (b.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCompoundShape& compound = *b.compound;
        if (compound.getNumChildShapes() == 0) {
            // Bullet takes zero inertia as no rotation at all, so a body without shapes gets that
            // of a solid sphere of radius 0.5: 0.4 · mass · 0.25.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        } else if (compound.getNumChildShapes() == 1 &&
                   compound.getChildTransform(0).getOrigin().length2() < 1e-12f &&
                   compound.getChildTransform(0).getRotation().getAngle() < 1e-6f) {
            // A lone shape at the body's origin gives its own inertia; the compound would treat it
            // as its bounding box.
            compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else {
            compound.calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        if (switched) {
            // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, the state a
            // kinematic body is in.
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            body.setLinearVelocity(ToBullet(rb.heldVelocity_));
            body.setAngularVelocity(ToBullet(rb.heldAngularVelocity_ * Mathf::kDeg2Rad));
            // Cleared once used, so that a later switch does not start from it again.
            rb.heldVelocity_ = rb.heldAngularVelocity_ = Vector3::Zero();
        }
    }
    body.updateInertiaTensor();
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Has to follow setMassProps, since Bullet stores gravity as a force multiplied by the
        // mass.
        body.setGravity(ToBullet(gravity_));
    } else {
        // The flag stops addRigidBody from replacing the zero gravity with the world's.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.useGravity = rb.useGravity;
    body.setDamping(DragToDamping(rb.drag), DragToDamping(rb.angularDrag));
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    const int f = rb.constraints;
    body.setLinearFactor(btVector3(f & Rigidbody::kFreezePositionX ? 0 : 1,
                                   f & Rigidbody::kFreezePositionY ? 0 : 1,
                                   f & Rigidbody::kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(f & Rigidbody::kFreezeRotationX ? 0 : 1,
                                    f & Rigidbody::kFreezeRotationY ? 0 : 1,
                                    f & Rigidbody::kFreezeRotationZ ? 0 : 1));
    b.constraints = f;
    b.settingsApplied = true;
}

void BodySettings::Apply(BodySlot& b) const {
    if (!b.inWorld) return;
    const Rigidbody& rb = *b.rigidbody;
    if (rb.isKinematic != b.kinematic) {
        // The broadphase group changes with it: take the body out and put it back.
        scene_.world().removeRigidBody(b.body.get());
        // Runs between removal and return because it updates b.kinematic, which AddBody is then
        // given.
        ApplyMass(b, false);
        scene_.AddBody(*b.body, b.kinematic);
        if (!b.kinematic) b.body->activate(true);
        // Bullet derives a kinematic body's velocity from the step between these two poses; making
        // them equal keeps the switch itself from counting as movement.
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    } else if (!SameSetting(rb.mass, b.mass) || !SameSetting(rb.drag, b.drag) ||
               !SameSetting(rb.angularDrag, b.angularDrag) || rb.useGravity != b.useGravity ||
               rb.constraints != b.constraints) {
        ApplyMass(b, false);
        b.body->activate(true);
    }
}

}  // namespace rc

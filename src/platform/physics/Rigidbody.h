#pragma once

#include <optional>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

class btRigidBody;

namespace rc {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A simulated body. The solid colliders on its object and on its children (down to the next Rigidbody) form
// one compound shape; its centre of mass is the object's origin. A dynamic body moves under gravity, forces
// and contacts, and its pose is written to its transform after every physics step; a kinematic one holds
// still unless its transform is moved, and then pushes dynamic bodies out of the way. Moving the transform of
// a dynamic body places it there at the next step.
//
// Settings may be written at any time; they take effect at the next step. Angular values are in degrees.
class Rigidbody final : public Component {
public:
    static constexpr int kFreezePositionX = 1 << 1;
    static constexpr int kFreezePositionY = 1 << 2;
    static constexpr int kFreezePositionZ = 1 << 3;
    static constexpr int kFreezeRotationX = 1 << 4;
    static constexpr int kFreezeRotationY = 1 << 5;
    static constexpr int kFreezeRotationZ = 1 << 6;
    static constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
    static constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;

    float mass = 1;
    float drag = 0;             // slows the velocity by 1 / (1 + drag × step) each step
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;  // write it through SetKinematic to switch within the current step
    int constraints = 0;       // kFreeze... flags

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // settings only: a copy starts at rest, outside any world
    static void Settings(SettingList<Rigidbody>& s);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Switches between kinematic and dynamic at once. A body made dynamic again starts from rest, or with
    // the velocity set while it was kinematic.
    void SetKinematic(bool value);

    // While kinematic, the speed of the moves its transform was given in the last step; outside the world
    // (disabled, or not yet enabled), the velocity it will start with.
    Vector3 velocity() const;
    // Held for later while the body is kinematic or outside the world.
    void SetVelocity(Vector3 value);
    Vector3 angularVelocity() const;  // degrees per second about each world axis
    void SetAngularVelocity(Vector3 value);
    // Force and Acceleration act over the next step; Impulse and VelocityChange change the velocity at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);  // torque in degree-based units
    // Puts the body (and its transform) at a pose in the next physics step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    // The body's pose as simulated; its transform's pose while it is outside the world.
    Vector3 position() const;
    Quaternion rotation() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The Bullet body, made when the component is first enabled and kept until it is destroyed (it leaves
    // Bullet's world while the component is disabled). nullptr before that. Bullet actions or constraints
    // put on it must be taken off before the component is destroyed.
    btRigidBody* bulletBody() const { return body_; }

private:
    friend class PhysicsWorld;
    friend class BodySync;
    friend class BodySettings;

    // Logs and answers true for a value that is not finite or longer than `limit`.
    bool Refused(const char* what, Vector3 value, float limit = Mathf::kInfinity) const;

    BodySlot* slot_ = nullptr;
    btRigidBody* body_ = nullptr;
    bool simulated_ = false;  // in Bullet's world now
    // Velocities set while the body does not move under physics (kinematic or outside the world).
    Vector3 heldVelocity_;
    Vector3 heldAngularVelocity_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

}  // namespace rc

#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vector3.h"

namespace rc {

class BulletScene;
struct BodySlot;

// The world's gravity and each Rigidbody's settings (mass, drag, use of gravity, constraints, kinematic or
// dynamic) as applied to its Bullet body. A body's slot keeps the settings last applied, so that a change is
// applied (and a bad mass logged) once.
class BodySettings {
public:
    explicit BodySettings(BulletScene& scene);

    Vector3 gravity() const { return gravity_; }
    // Gives the world and every body that uses it this (finite) gravity.
    void SetGravity(Vector3 value, const std::vector<std::unique_ptr<BodySlot>>& bodies);

    // Applies the Rigidbody's settings to its body; entering the world (or switching mode) starts it from
    // rest, or from the velocity set meanwhile.
    void ApplyMass(BodySlot& body, bool entering) const;
    // Applies what changed since the body's settings were last applied, while it is in the world.
    void Apply(BodySlot& body) const;

private:
    BulletScene& scene_;
    Vector3 gravity_{0, -9.81f, 0};
};

}  // namespace rc

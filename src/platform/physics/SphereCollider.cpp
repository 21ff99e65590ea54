/*
 * Turns a radius and an object scale into a Bullet sphere, and exposes the radius in the forms the
 * Collider base asks for.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace rc {

void SphereCollider::Settings(SettingList<SphereCollider>& s) {
    s.Add("isTrigger", &SphereCollider::isTrigger)
        .Add("center", &SphereCollider::center)
        .Add("radius", &SphereCollider::radius);
}

std::span<const std::byte> SphereCollider::shapeSettings() const {
    // A view into this component, not a copy, so it must not outlive it.
    return std::as_bytes(std::span(&radius, 1));
}

Collider::ShapeSpec SphereCollider::shapeSpec() const {
    return {{SpecValue(radius), 0, 0, 0}};
}

Collider::Shape SphereCollider::BuildShape(Vector3 scale) const {
    // Signs are dropped, so mirrored objects work: radius 0.5 at scale (1, -3, 2) gives 1.5.
    float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (!std::isfinite(r)) {
        Log::Warning("SphereCollider on \"" + sceneObject().name + "\" has a radius that is not finite");
        r = 0;
    }
    // A zero or non-finite radius ends as a tiny sphere of 0.0001.
    return {std::make_unique<btSphereShape>(std::max(r, 1e-4f)), nullptr};
}

}  // namespace rc

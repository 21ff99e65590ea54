/*
 * Supplies the sphere's part of a collider: its settings, their raw bytes and text, and the Bullet
 * shape built from the scaled radius.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SettingText.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// The radius field is constructed with this object, which ties it to the copy and not to `other`.
SphereCollider::SphereCollider(const SphereCollider& other) : Collider(other), radius(*this, other.radius) {}

void SphereCollider::Settings(SettingList<SphereCollider>& s) {
    s.Add("isTrigger", &SphereCollider::isTrigger)
        .Add("center", &SphereCollider::center)
        .Add("radius", &SphereCollider::radius);
}

std::size_t SphereCollider::CopyShapeSettings(std::byte* out) const {
    return AppendBytes(out, 0, radius.value());
}

Collider::ShapeSpec SphereCollider::shapeSpec() const {
    return {{SpecValue(radius), 0, 0, 0}};
}

std::string SphereCollider::ShapeText() const {
    return "radius " + setting_text::FormatFloat(radius);
}

Collider::Shape SphereCollider::BuildShape(Vector3 scale) const {
    // A radius that is not finite stays so, for the physics world to refuse.
    const float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // Radius 0.5 at scale (1, -3, 2) gives 1.5, and a radius of 0 is raised to 0.0001. NaN fails
    // the comparison, so the second test lets it through.
    return {std::make_unique<btSphereShape>(r > 1e-4f || !std::isfinite(r) ? r : 1e-4f), nullptr};
}

}  // namespace rc

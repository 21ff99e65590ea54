/*
 * Describes a box by its unscaled size, as bytes, spec numbers and text, and builds its Bullet
 * shape with the scale multiplied in.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/SettingText.h"
#include "platform/scene/SceneObject.h"

namespace rc {

namespace {
constexpr float kMinHalfExtent = 1e-4f;

// Values that are not finite stay so, for the physics world to refuse.
float HalfExtent(float size, float scale) {
    // A mirrored scale still gives a positive extent: size 2 at scale -3 yields 3.
    const float h = std::abs(size * scale) * 0.5f;
    // NaN fails the comparison, so without the isfinite test it would become the minimum.
    return h > kMinHalfExtent || !std::isfinite(h) ? h : kMinHalfExtent;
}
}  // namespace

// The size field is tied to the new collider, not to other.
BoxCollider::BoxCollider(const BoxCollider& other) : Collider(other), size(*this, other.size) {}

void BoxCollider::Settings(SettingList<BoxCollider>& s) {
    s.Add("isTrigger", &BoxCollider::isTrigger)
        .Add("center", &BoxCollider::center)
        .Add("size", &BoxCollider::size);
}

std::size_t BoxCollider::CopyShapeSettings(std::byte* out) const {
    return AppendBytes(out, 0, size.value());
}

Collider::ShapeSpec BoxCollider::shapeSpec() const {
    return {{SpecValue(size->x), SpecValue(size->y), SpecValue(size->z), 0}};
}

std::string BoxCollider::ShapeText() const {
    return "size " + SettingText<Vector3>::Format(size);
}

// Bullet's box takes half extents; center is not applied here.
Collider::Shape BoxCollider::BuildShape(Vector3 scale) const {
    return {std::make_unique<btBoxShape>(btVector3(HalfExtent(size->x, scale.x), HalfExtent(size->y, scale.y),
                                                   HalfExtent(size->z, scale.z))),
            nullptr};
}

}  // namespace rc

/*
 * Builds a Bullet capsule from the radius, height and direction settings and the object's scale.
 * The same three settings go out as raw bytes and as a ShapeSpec, so that the watches can notice a
 * change. A new setting that shapes the capsule has to join both, or a write to it goes unnoticed.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/scene/SceneObject.h"

namespace rc {

CapsuleCollider::CapsuleCollider(const CapsuleCollider& other)
    : Collider(other),
      radius(*this, other.radius),
      height(*this, other.height),
      direction(*this, other.direction) {}

void CapsuleCollider::Settings(SettingList<CapsuleCollider>& s) {
    s.Add("isTrigger", &CapsuleCollider::isTrigger)
        .Add("center", &CapsuleCollider::center)
        .Add("radius", &CapsuleCollider::radius)
        .Add("height", &CapsuleCollider::height)
        .Add("direction", &CapsuleCollider::direction);
}

std::size_t CapsuleCollider::CopyShapeSettings(std::byte* out) const {
    // The innermost call runs first: radius at byte 0, height at 4, direction at 8. The 12 bytes
    // fit kShapeSettingsBytes and are a multiple of 4, as the comparison by words needs.
    return AppendBytes(out, AppendBytes(out, AppendBytes(out, 0, radius.value()), height.value()),
                       direction.value());
}

Collider::ShapeSpec CapsuleCollider::shapeSpec() const {
    return {{SpecValue(radius), SpecValue(height), static_cast<float>(direction), 0}};
}

std::string CapsuleCollider::ShapeText() const {
    return "radius " + setting_text::FormatFloat(radius) + ", height " + setting_text::FormatFloat(height);
}

Collider::Shape CapsuleCollider::BuildShape(Vector3 scale) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on \"" + sceneObject().name + "\" has direction " +
                     std::to_string(direction) + "; using 1 (y)");
        axis = 1;
    }
    const float s[3] = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    // The larger cross scale keeps the section round: for axis 1 and scale (2, 3, -4) the radius
    // grows by 4 and the height by 3.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Sizes that are not finite stay so, for the physics world to refuse.
    float r = std::abs(radius) * across;
    // At scale 1, height 2 and radius 0.5 leave a straight part of 1; a height under twice the
    // radius leaves 0, a sphere.
    const float h = std::abs(height) * s[axis];
    if (!(r > 1e-4f) && std::isfinite(r)) r = 1e-4f;
    // Bullet measures the straight part between the two half spheres.
    const float straight = h - 2 * r > 0 || !std::isfinite(h - 2 * r) ? h - 2 * r : 0.0f;
    std::unique_ptr<btCollisionShape> shape;
    if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    else
        shape = std::make_unique<btCapsuleShape>(r, straight);
    return {std::move(shape), nullptr};
}

}  // namespace rc

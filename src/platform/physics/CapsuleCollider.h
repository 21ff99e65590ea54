#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A capsule of total `height` (end to end, at least 2 × radius) along the local axis `direction`
// (0 = x, 1 = y, 2 = z), around `center`.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    static void Settings(SettingList<CapsuleCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::span<const std::byte> shapeSettings() const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

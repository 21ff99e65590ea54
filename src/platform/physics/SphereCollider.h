#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A sphere of `radius` around `center`; a non-uniform scale takes its largest component, as common engines
// do.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    static void Settings(SettingList<SphereCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::span<const std::byte> shapeSettings() const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

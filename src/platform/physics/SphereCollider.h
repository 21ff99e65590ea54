#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A sphere of `radius` around `center`; a non-uniform scale takes its largest component, as common engines
// do.
class SphereCollider final : public Collider {
public:
    ReportedField<float, Collider> radius{*this, 0.5f};

    SphereCollider() = default;
    SphereCollider(const SphereCollider& other);

    static void Settings(SettingList<SphereCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::size_t CopyShapeSettings(std::byte* out) const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

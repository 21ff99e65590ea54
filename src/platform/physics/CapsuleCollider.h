#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A capsule of total `height` (end to end, at least 2 × radius) along the local axis `direction`
// (0 = x, 1 = y, 2 = z), around `center`.
class CapsuleCollider final : public Collider {
public:
    ReportedField<float, Collider> radius{*this, 0.5f};
    ReportedField<float, Collider> height{*this, 2.0f};
    ReportedField<int, Collider> direction{*this, 1};

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other);

    static void Settings(SettingList<CapsuleCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::size_t CopyShapeSettings(std::byte* out) const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

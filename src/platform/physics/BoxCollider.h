#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A box of `size` around `center`, in the object's local space.
class BoxCollider final : public Collider {
public:
    ReportedField<Vector3, Collider> size{*this, Vector3::One()};

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other);

    static void Settings(SettingList<BoxCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::size_t CopyShapeSettings(std::byte* out) const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

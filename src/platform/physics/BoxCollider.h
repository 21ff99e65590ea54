#pragma once

#include "platform/physics/Collider.h"

namespace rc {

// A box of `size` around `center`, in the object's local space.
class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::One();

    static void Settings(SettingList<BoxCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::span<const std::byte> shapeSettings() const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
};

}  // namespace rc

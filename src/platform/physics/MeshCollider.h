#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/services/Mesh.h"

namespace rc {

// A fixed triangle mesh in the object's local space (scaled, rotated and moved with the object). Meshes are
// static geometry: under a Rigidbody the mesh follows its transform like a kinematic shape instead of joining
// the body. A missing or invalid mesh leaves the collider inert, with a warning.
class MeshCollider final : public Collider {
public:
    ReportedField<std::shared_ptr<const Mesh>, Collider> mesh{*this, nullptr};

    MeshCollider() = default;
    MeshCollider(const MeshCollider& other);

    static void Settings(SettingList<MeshCollider>& s);

protected:
    ShapeSpec shapeSpec() const override;
    std::size_t CopyShapeSettings(std::byte* out) const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
    bool joinsBodies() const override { return false; }
};

}  // namespace rc

#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletConversions.h"
#include "platform/scene/SceneObject.h"

namespace rc {

MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other), mesh(*this, other.mesh) {}

void MeshCollider::Settings(SettingList<MeshCollider>& s) {
    s.Add("isTrigger", &MeshCollider::isTrigger).Add("center", &MeshCollider::center);
}

std::size_t MeshCollider::CopyShapeSettings(std::byte* out) const {
    // The handle's bytes change whenever another mesh is given (meshes themselves are immutable).
    return AppendBytes(out, 0, mesh.value());
}

Collider::ShapeSpec MeshCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.source = reinterpret_cast<uintptr_t>(mesh.value().get());
    return spec;
}

std::string MeshCollider::ShapeText() const {
    return mesh.value() ? "mesh \"" + mesh->name + "\"" : "no mesh";
}

Collider::Shape MeshCollider::BuildShape(Vector3 scale) const {
    if (!mesh.value() || mesh->triangles.empty()) {
        Log::Warning("MeshCollider on \"" + sceneObject().name +
                     "\" has no triangles; it collides with nothing");
        return {};
    }
    if (!mesh->IsValid()) {
        Log::Warning("MeshCollider on \"" + sceneObject().name + "\": mesh \"" + mesh->name +
                     "\" has bad triangle indices; it collides with nothing");
        return {};
    }
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
    // Bullet's tree over the triangles cannot be built on coordinates that are not finite (nor kept exact
    // on ones beyond the world's reach): refuse those before building.
    for (const int index : t) {
        const Vector3 p = Vector3::Scale(v[static_cast<std::size_t>(index)], scale);
        for (const float c : {p.x, p.y, p.z})
            if (!(std::abs(c) <= PhysicsWorld::kReach)) {
                Shape refused;
                refused.refusal = std::isfinite(c)
                                      ? "has vertices beyond the physics world's reach at this scale"
                                      : "has vertices that are not finite at this scale";
                return refused;
            }
    }
    // The scale goes into the vertices: Bullet rebuilds a mesh's tree on every scale change anyway.
    auto triangles = std::make_shared<btTriangleMesh>();
    for (std::size_t i = 0; i < t.size(); i += 3)
        triangles->addTriangle(ToBullet(Vector3::Scale(v[static_cast<std::size_t>(t[i])], scale)),
                               ToBullet(Vector3::Scale(v[static_cast<std::size_t>(t[i + 1])], scale)),
                               ToBullet(Vector3::Scale(v[static_cast<std::size_t>(t[i + 2])], scale)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // The mesh and the triangle copy live as long as the shape.
    struct Keep {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<btTriangleMesh> triangles;
    };
    return {std::move(shape), std::make_shared<Keep>(Keep{mesh, std::move(triangles)})};
}

}  // namespace rc

#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConversions.h"

namespace rc {

void MeshCollider::Settings(SettingList<MeshCollider>& s) {
    s.Add("isTrigger", &MeshCollider::isTrigger).Add("center", &MeshCollider::center);
}

std::span<const std::byte> MeshCollider::shapeSettings() const {
    // The handle's bytes change whenever another mesh is given (meshes themselves are immutable).
    return std::as_bytes(std::span(&mesh, 1));
}

Collider::ShapeSpec MeshCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.source = reinterpret_cast<uintptr_t>(mesh.get());
    return spec;
}

Collider::Shape MeshCollider::BuildShape(Vector3 scale) const {
    if (!mesh || mesh->triangles.empty()) {
        Log::Warning("MeshCollider on \"" + sceneObject().name +
                     "\" has no triangles; it collides with nothing");
        return {};
    }
    if (!mesh->IsValid()) {
        Log::Warning("MeshCollider on \"" + sceneObject().name + "\": mesh \"" + mesh->name +
                     "\" has bad triangle indices; it collides with nothing");
        return {};
    }
    // The scale goes into the vertices: Bullet rebuilds a mesh's tree on every scale change anyway.
    auto triangles = std::make_shared<btTriangleMesh>();
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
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

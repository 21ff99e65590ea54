/*
 * Builds ready-made cube and sphere objects, each with a mesh, a renderer and the matching
 * collider. The meshes and the default material are created on first use and then shared by the
 * primitives made here, so a change to one of them shows on all of these.
 */
#include "platform/physics/Primitive.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/services/Mesh.h"

namespace rc {

namespace {

std::shared_ptr<Mesh> SharedMesh(PrimitiveType type) {
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    static const std::shared_ptr<Mesh> sphere = std::make_shared<Mesh>(Mesh::Sphere());
    // Every type other than Cube gets the sphere, the same split as for the name and the collider
    // in Create.
    return type == PrimitiveType::Cube ? cube : sphere;
}

}  // namespace

std::shared_ptr<Material> Primitive::DefaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("Standard");
        m->name = "Default-Material";
        m->SetColor(Color(0.8f, 0.8f, 0.8f, 1));
        return m;
    }();
    return material;
}

SceneObject& Primitive::Create(Engine& engine, PrimitiveType type, std::string name, Transform* parent) {
    // Only an empty name is replaced; names are not made unique, so two unnamed cubes are both
    // called "Cube".
    if (name.empty()) name = type == PrimitiveType::Cube ? "Cube" : "Sphere";
    Engine::BuildScope scope(engine);  // every part in place before any of them wakes
    SceneObject& o = engine.CreateObject(std::move(name), parent);
    o.AddComponent<MeshFilter>().mesh = SharedMesh(type);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(DefaultMaterial());
    if (type == PrimitiveType::Cube)
        o.AddComponent<BoxCollider>();
    else
        o.AddComponent<SphereCollider>();
    return o;
}

}  // namespace rc

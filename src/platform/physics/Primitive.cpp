/*
 * Assembles a cube or sphere scene object from a mesh filter, a renderer and a collider of the
 * same kind. The meshes and the material are function-local statics, built on first use and then
 * handed to each new primitive. Changing the material that DefaultMaterial returns therefore
 * changes the one given to earlier primitives too.
 */
#include "platform/physics/Primitive.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace rc {

namespace {

std::shared_ptr<Mesh> SharedMesh(PrimitiveType type) {
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    static const std::shared_ptr<Mesh> sphere = std::make_shared<Mesh>(Mesh::Sphere());
    // Any kind but Cube falls through to the sphere, as in Create's choice of name and collider,
    // so a new kind needs all three extended.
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

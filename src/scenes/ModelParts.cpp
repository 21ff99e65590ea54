#include "scenes/ModelParts.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/services/MeshBuilder.h"

namespace rc {

std::shared_ptr<Material> ModelParts::Paint(const std::string& name, Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(color);
    return m;
}

std::shared_ptr<Material> ModelParts::Glow(const std::string& name, Color color) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->name = name;
    m->SetColor(color);
    return m;
}

std::shared_ptr<Mesh> ModelParts::Finish(const MeshBuilder& builder) {
    if (!builder.ok()) Log::Error("model mesh " + builder.error());
    return std::make_shared<Mesh>(builder.mesh());
}

SceneObject& ModelParts::Part(Engine& engine, const std::string& name, Transform& parent,
                              std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                              Vector3 position, Quaternion rotation) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    o.AddComponent<MeshFilter>().mesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

}  // namespace rc

/*
 * Manages a renderer's materials and its membership of the engine's RenderList, which it joins
 * when enabled and leaves when disabled.
 */
#include "platform/scene/Renderer.h"

#include "platform/scene/RenderList.h"

namespace rc {

// Leaves out instance_, so the copy's material() cannot take the original's instance for its own.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      sortingOrder(other.sortingOrder),
      sortingLayerName(other.sortingLayerName) {}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
}

std::shared_ptr<Material> Renderer::material() {
    const std::shared_ptr<Material> shared = sharedMaterial();
    // Holds only while the instance is still the first material; once another is set, the next
    // call copies that one.
    if (shared && shared == instance_) return instance_;
    auto copy = std::make_shared<Material>(shared ? *shared : Material());
    copy->name = (shared ? shared->name : std::string("Default-Material")) + " (Instance)";
    instance_ = copy;
    SetSharedMaterial(copy);
    return copy;
}

void Renderer::OnEnable() {
    RenderList::Of(engine()).AddRenderer(*this);
}

void Renderer::OnDisable() {
    // Uses Find, so disabling never adds a list to the engine.
    if (RenderList* list = RenderList::Find(engine())) list->Remove(*this);
}

}  // namespace rc

#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Material.h"

namespace rc {

// What makes an object visible: the base of the mesh and sprite renderers. A disabled renderer draws nothing.
// Its materials are shared with every other renderer that uses them, until material() gives this renderer a
// copy of its own.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;  // one a sub-mesh
    int sortingOrder = 0;                                    // within the sorting layer: higher draws later
    std::string sortingLayerName = "Default";

    // The settings of every renderer class (T is the class being registered).
    template <class T>
    requires std::is_base_of_v<Renderer, T>
    static void Settings(SettingList<T>& s) {
        s.Add("sharedMaterials", &Renderer::sharedMaterials)
            .Add("sortingOrder", &Renderer::sortingOrder)
            .Add("sortingLayerName", &Renderer::sortingLayerName);
    }

    // The first shared material, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own material: on first use a copy of the shared one (named "NAME (Instance)") replaces
    // it here, so that changing it changes no other renderer. Without a shared material the copy starts from
    // a default material.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> value) { SetSharedMaterial(std::move(value)); }

    // Joins and leaves the engine's RenderList.
    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;
    // A copy (Instantiate) uses the same materials; its first material() makes a copy of its own.
    Renderer(const Renderer& other);

private:
    std::shared_ptr<Material> instance_;  // the copy material() made, while it is still in use here
};

}  // namespace rc

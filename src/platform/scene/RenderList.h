#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/scene/EngineSystem.h"

namespace rc {

class Component;
class Engine;
class Light;
class Renderer;

// What the renderer draws and lights with: the drawables (mesh, sprite and particle renderers, terrains) and
// the lights, each registered by itself while it is enabled on an active object (it joins in OnEnable and
// leaves in OnDisable), as colliders join the physics world. The renderer gathers a camera's view from here
// instead of walking every object. Both lists read in scene order: the order of the objects in the scene,
// then of the components on each object; that order decides which lights are taken when there are too many
// and how equal draws are ordered, so it is restored (sorted again) only when something joined. Added to an
// engine on first use.
class RenderList final : public EngineSystem {
public:
    // How the renderer reads a listed component.
    enum class Kind { Mesh, Sprite, Particles, Terrain, Light };
    struct Entry {
        Component* component;
        Kind kind;
    };

    static RenderList& Of(Engine& engine);
    // nullptr when the engine has none yet (nothing ever registered).
    static RenderList* Find(Engine& engine);

    // A renderer class the renderer does not draw is not listed.
    void AddRenderer(Renderer& renderer);
    void AddDrawable(Component& component, Kind kind);
    void AddLight(Light& light);
    // Nothing when the component is not listed.
    void Remove(const Component& component);

    const std::vector<Entry>& drawables();
    const std::vector<Entry>& lights();

private:
    struct Members {
        std::vector<Entry> entries;
        std::unordered_map<const Component*, std::size_t> slots;
        bool unordered = false;  // something joined since the last sort
    };
    static void Add(Members& members, Component& component, Kind kind);
    static bool Erase(Members& members, const Component& component);
    static const std::vector<Entry>& InSceneOrder(Members& members);

    Members drawables_;
    Members lights_;
};

}  // namespace rc

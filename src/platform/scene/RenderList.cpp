/*
 * Keeps drawables and lights in two lists, each a packed vector of entries plus a map from
 * component to its slot in that vector. Joining appends and leaving moves the last entry into the
 * gap, so neither searches the entries; both may mark the list as unordered, and the sort waits
 * until drawables() or lights() is read. Entries and slots must change together, since removal
 * relies on the slot alone.
 */
#include "platform/scene/RenderList.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace rc {

RenderList& RenderList::Of(Engine& engine) {
    if (RenderList* list = engine.GetSystem<RenderList>()) return *list;
    return engine.AddSystem<RenderList>();
}

RenderList* RenderList::Find(Engine& engine) {
    return engine.GetSystem<RenderList>();
}

void RenderList::AddRenderer(Renderer& renderer) {
    if (dynamic_cast<MeshRenderer*>(&renderer))
        AddDrawable(renderer, Kind::Mesh);
    else if (dynamic_cast<SpriteRenderer*>(&renderer))
        AddDrawable(renderer, Kind::Sprite);
    else if (dynamic_cast<ParticleSystemRenderer*>(&renderer))
        AddDrawable(renderer, Kind::Particles);
}

void RenderList::AddDrawable(Component& component, Kind kind) {
    Add(drawables_, component, kind);
}

void RenderList::AddLight(Light& light) {
    Add(lights_, light, Kind::Light);
}

void RenderList::Remove(const Component& component) {
    if (!Erase(drawables_, component)) Erase(lights_, component);
}

const std::vector<RenderList::Entry>& RenderList::drawables() {
    return InSceneOrder(drawables_);
}

const std::vector<RenderList::Entry>& RenderList::lights() {
    return InSceneOrder(lights_);
}

void RenderList::Add(Members& members, Component& component, Kind kind) {
    // A component that is already listed keeps its entry, even if the kind passed now is another.
    if (members.slots.contains(&component)) return;
    members.slots.emplace(&component, members.entries.size());
    members.entries.push_back({&component, kind});
    members.unordered = true;
}

bool RenderList::Erase(Members& members, const Component& component) {
    const auto it = members.slots.find(&component);
    if (it == members.slots.end()) return false;
    // The last entry fills the gap; the order is restored before the list is read.
    const std::size_t slot = it->second;
    members.slots.erase(it);
    // With entries A, B, C, removing A (slot 0) gives C, B and C's slot becomes 0, so a sort is
    // due. Removing C, the last, only pops it and the order still holds.
    if (slot + 1 != members.entries.size()) {
        members.entries[slot] = members.entries.back();
        members.slots[members.entries[slot].component] = slot;
        members.unordered = true;
    }
    members.entries.pop_back();
    return true;
}

// The result refers to the live vector, so adding or removing components while walking it would
// upset the walk.
const std::vector<RenderList::Entry>& RenderList::InSceneOrder(Members& members) {
    if (!members.unordered) return members.entries;
    members.unordered = false;
    // Objects keep their order in the scene and components theirs on an object (both only append and
    // erase), so the order found now holds until something joins.
    struct Keyed {
        std::size_t object, component;
        Entry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(members.entries.size());
    for (const Entry& e : members.entries) {
        const SceneObject& o = e.component->sceneObject();
        const auto& components = o.Components();
        const auto at = std::find_if(components.begin(), components.end(),
                                     [&](const auto& c) { return c.get() == e.component; });
        // Object index and component position form the sort key: (1, 5) comes before (2, 0), which
        // comes before (2, 1).
        keyed.push_back({o.sceneIndex(), static_cast<std::size_t>(at - components.begin()), e});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.object != b.object ? a.object < b.object : a.component < b.component;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // The sort moved entries, so each slot is written anew; a stale one would make a later
        // Erase take out the wrong component.
        members.entries[i] = keyed[i].entry;
        members.slots[keyed[i].entry.component] = i;
    }
    return members.entries;
}

}  // namespace rc

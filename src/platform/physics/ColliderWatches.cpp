#include "platform/physics/ColliderWatches.h"

#include <cmath>
#include <cstring>
#include <span>

#include "platform/physics/BitwiseSame.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TerrainData.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {

// The checks walk the watches in order but the transforms and colliders they read lie anywhere: ask for
// those of a watch some places ahead, so that they are at hand when its turn comes. A query that looks at
// some layers only reads each object's layer first.
template <class Watch>
void PrefetchFor(const Watch& w, bool layerFirst) {
    if (layerFirst) {
        __builtin_prefetch(&w.object->layer);
        return;
    }
    __builtin_prefetch(&w.transform->localPosition);
    __builtin_prefetch(&w.transform->localScale);
    __builtin_prefetch(&w.collider->isTrigger);
    if (w.parentCount > 0) {
        __builtin_prefetch(&w.parents[0].transform->localPosition);
        __builtin_prefetch(&w.parents[0].transform->localScale);
    }
}

constexpr std::size_t kPrefetchAhead = 8;

}  // namespace

void ColliderWatches::Add(ColliderSlot& slot) {
    Watch w;
    w.slot = &slot;
    w.collider = slot.collider;
    w.transform = slot.transform;
    w.object = slot.sceneObject;
    // Never matches a transform, so the first sync looks at it.
    w.scale = {NAN, NAN, NAN};
    watches_.push_back(w);
}

void ColliderWatches::SwapRemove(std::size_t index) {
    std::swap(watches_[index], watches_.back());
    watches_.pop_back();
}

ChainState ColliderWatches::Compare(const ColliderSlot& slot) const {
    return Compare(watches_[slot.index]);
}

// Whether a collider's transforms or settings changed since it was last synced.
ChainState ColliderWatches::Compare(const Watch& w) const {
    const Transform& t = *w.transform;
    // Without branches: the three comparisons are cheap and usually all false.
    const bool moved = (static_cast<int>(!Same(t.localPosition, w.position)) |
                        static_cast<int>(!Same(t.localRotation, w.rotation)) |
                        static_cast<int>(!Same(t.localScale, w.scale))) != 0;
    const Collider& c = *w.collider;
    if (c.isTrigger != w.trigger) return ChainState::Reparented;
    if (w.longChain) {
        const ChainState chain = w.slot->chain.Compare(t);
        if (chain != ChainState::Same) return chain;
    } else {
        bool chainMoved = moved;
        const Transform* p = t.parent();
        for (int i = 0; i < w.parentCount; ++i) {
            const TransformChain::Link& l = w.parents[i];
            if (p != l.transform) return ChainState::Reparented;
            chainMoved = chainMoved || !Same(p->localPosition, l.position) ||
                         !Same(p->localRotation, l.rotation) || !Same(p->localScale, l.scale);
            p = p->parent();
        }
        if (p) return ChainState::Reparented;
        if (chainMoved) return ChainState::Moved;
    }
    if (!Same(c.center, w.center)) return ChainState::Moved;
    if (w.settings)
        return SameWords(w.settings, w.settingsCopy, w.settingsSize) ? ChainState::Same : ChainState::Moved;
    if (w.terrainCollider) {
        // The field reads the map in place: only another map, a new layout or written heights matter.
        const Terrain* terrain = w.terrainCollider->terrain();
        const TerrainData* data = terrain ? terrain->terrainData.get() : nullptr;
        return data == w.terrainData && (!data || (data->layoutVersion() == w.terrainLayout &&
                                                   data->version() == w.terrainVersion))
                   ? ChainState::Same
                   : ChainState::Moved;
    }
    return Same(c.shapeSpec(), w.spec) ? ChainState::Same : ChainState::Moved;
}

void ColliderWatches::Remember(ColliderSlot& s) {
    const Transform& t = *s.transform;
    Watch& w = watches_[s.index];
    w.position = t.localPosition;
    w.rotation = t.localRotation;
    w.scale = t.localScale;
    int parents = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++parents;
    w.longChain = parents > Watch::kNearParents;
    w.parentCount = w.longChain ? 0 : parents;
    if (w.longChain) {
        s.chain.Record(t);
    } else {
        s.chain.Clear();
        int i = 0;
        for (const Transform* p = t.parent(); p; p = p->parent())
            w.parents[i++] = {p, p->localPosition, p->localRotation, p->localScale};
    }
    w.trigger = s.trigger;
    w.center = s.collider->center;
    w.spec = s.spec;
    w.terrainCollider = s.terrainCollider;
    w.terrain = s.terrainCollider != nullptr;
    // A terrain kept out of the world (its values refused) is compared with its map as it is, so that it is
    // looked at again only when that changes.
    const Terrain* terrain = s.terrainCollider && !s.terrainData ? s.terrainCollider->terrain() : nullptr;
    const TerrainData* data = terrain ? terrain->terrainData.get() : s.terrainData;
    w.terrainData = data;
    w.terrainLayout = data ? data->layoutVersion() : 0;
    w.terrainVersion = s.terrainData ? s.terrainVersion : data ? data->version() : 0;
    const std::span<const std::byte> settings = s.collider->shapeSettings();
    const bool plain =
        !settings.empty() && settings.size() <= sizeof(w.settingsCopy) && settings.size() % 4 == 0;
    w.settings = plain ? settings.data() : nullptr;
    w.settingsSize = plain ? settings.size() : 0;
    if (plain) std::memcpy(w.settingsCopy, settings.data(), settings.size());
}

void ColliderWatches::Scan(bool query, int layerMask, bool triggers, std::vector<ColliderSlot*>& moved,
                           std::vector<ColliderSlot*>& regrouped) const {
    const bool everything = layerMask == ~0 && triggers;
    const std::size_t count = watches_.size();
    const bool filtered = query && !everything;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) PrefetchFor(watches_[i + kPrefetchAhead], filtered);
        const Watch& w = watches_[i];
        if (query && w.terrain) continue;
        if (filtered) {
            const int layer = w.object->layer;
            if (layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1) ||
                (w.trigger && !triggers))
                continue;
        }
        switch (Compare(w)) {
            case ChainState::Same:
                break;
            case ChainState::Moved:
                moved.push_back(w.slot);
                break;
            case ChainState::Reparented:
                regrouped.push_back(w.slot);
                break;
        }
    }
}

}  // namespace rc

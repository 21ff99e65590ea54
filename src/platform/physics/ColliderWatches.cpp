#include "platform/physics/ColliderWatches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/BitwiseSame.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TerrainData.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

std::vector<Transform*> ColliderWatches::moved_;
std::vector<const Transform*> ColliderWatches::walk_;

void ColliderWatches::Add(ColliderSlot& slot) {
    Watch w;
    w.slot = &slot;
    w.collider = slot.collider;
    w.transform = slot.transform;
    w.object = slot.sceneObject;
    // Never matches a transform, so the first sync looks at it.
    w.scale = {NAN, NAN, NAN};
    watches_.push_back(w);
    slot.watches = this;
    Touch(slot);
    if (slot.terrainCollider) terrains_.push_back(&slot);
}

void ColliderWatches::SwapRemove(std::size_t index) {
    ColliderSlot& slot = *watches_[index].slot;
    Untouch(slot);
    if (slot.terrainCollider) std::erase(terrains_, &slot);
    slot.watches = nullptr;
    std::swap(watches_[index], watches_.back());
    watches_.pop_back();
}

void ColliderWatches::Touch(ColliderSlot& slot) {
    if (slot.touched || !slot.watches) return;
    std::vector<ColliderSlot*>& list = slot.watches->touched_;
    slot.touched = true;
    slot.touchedAt = list.size();
    list.push_back(&slot);
}

void ColliderWatches::Untouch(ColliderSlot& slot) {
    if (!slot.touched) return;
    std::vector<ColliderSlot*>& list = slot.watches->touched_;
    list[slot.touchedAt] = list.back();
    list[slot.touchedAt]->touchedAt = slot.touchedAt;
    list.pop_back();
    slot.touched = false;
}

// Whether components of this type are colliders, worked out once per type: a cast per component of every
// moved object would cost more than the rest of the walk.
bool ColliderWatches::IsCollider(const Component& c) {
    static std::vector<signed char> known;  // by type index: -1 not known yet, 0 no, 1 yes
    const auto index = static_cast<std::size_t>(c.Type().index);
    if (index >= known.size()) known.resize(index + 1, -1);
    if (known[index] < 0) known[index] = dynamic_cast<const Collider*>(&c) ? 1 : 0;
    return known[index] == 1;
}

void ColliderWatches::TouchMoved() {
    Transform::TakeMoved(moved_);
    // A transform's move moves everything below it; a subtree met twice touches nothing twice.
    for (const Transform* moved : moved_) {
        walk_.assign(1, moved);
        while (!walk_.empty()) {
            const Transform* t = walk_.back();
            walk_.pop_back();
            for (const auto& c : t->sceneObject().Components())
                if (IsCollider(*c))
                    if (ColliderSlot* slot = static_cast<Collider&>(*c).slot_) Touch(*slot);
            walk_.insert(walk_.end(), t->children().begin(), t->children().end());
        }
    }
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
    if (w.settingsSize > 0) {
        alignas(4) std::byte settings[Collider::kShapeSettingsBytes];
        const std::size_t size = c.CopyShapeSettings(settings);
        return size == w.settingsSize && SameWords(settings, w.settingsCopy, size) ? ChainState::Same
                                                                                   : ChainState::Moved;
    }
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
    w.settingsSize = s.collider->CopyShapeSettings(w.settingsCopy);
    Untouch(s);
}

void ColliderWatches::Scan(bool query, int layerMask, bool triggers, std::vector<ColliderSlot*>& moved,
                           std::vector<ColliderSlot*>& regrouped) {
    TouchMoved();
    compared_.assign(touched_.begin(), touched_.end());
    for (ColliderSlot* s : terrains_)
        if (!s->touched) compared_.push_back(s);
    if (compared_.empty()) return;
    // In the order of the collider list: sorted when few, picked out of a pass over marks when many (a step
    // after every body moved).
    if (compared_.size() < watches_.size() / 16) {
        std::sort(compared_.begin(), compared_.end(),
                  [](const ColliderSlot* x, const ColliderSlot* y) { return x->index < y->index; });
    } else {
        marks_.assign(watches_.size(), 0);
        for (const ColliderSlot* s : compared_) marks_[s->index] = 1;
        compared_.clear();
        for (std::size_t i = 0; i < marks_.size(); ++i)
            if (marks_[i]) compared_.push_back(watches_[i].slot);
    }
    const bool filtered = query && !(layerMask == ~0 && triggers);
    for (ColliderSlot* s : compared_) {
        const Watch& w = watches_[s->index];
        if (query && w.terrain) continue;
        if (filtered) {
            const int layer = w.object->layer;
            if (layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1) ||
                (w.trigger && !triggers))
                continue;
        }
        Untouch(*s);
        switch (Compare(w)) {
            case ChainState::Same:
                break;
            case ChainState::Moved:
                moved.push_back(s);
                break;
            case ChainState::Reparented:
                regrouped.push_back(s);
                break;
        }
    }
}

}  // namespace rc

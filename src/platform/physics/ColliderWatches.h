#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TransformChain.h"

namespace rc {

class SceneObject;
class TerrainCollider;
class TerrainData;
class Transform;
struct ColliderSlot;

// What each sync needs to tell whether a collider changed since it was last synced, kept side by side for all
// colliders (in the order and at the indices of the collider list) so that the check walks memory in order:
// its transform's local pose and those of its near parents, its center, trigger flag and shape settings.
// The layer is read live, as it decides which queries look at the collider.
class ColliderWatches {
public:
    // A new collider, at the end of the list: its watch matches no transform, so the first sync looks at it.
    void Add(ColliderSlot& slot);
    // Mirrors the collider list taking the last collider into `index`.
    void SwapRemove(std::size_t index);
    std::size_t size() const { return watches_.size(); }

    // Records the collider's transforms and settings as they are now.
    void Remember(ColliderSlot& slot);
    ChainState Compare(const ColliderSlot& slot) const;
    // Walks every watch and lists, in order, the colliders that moved and those whose parent chain or trigger
    // flag changed. A query passes its mask so that colliders it cannot hit are skipped, and leaves terrains
    // alone.
    void Scan(bool query, int layerMask, bool triggers, std::vector<ColliderSlot*>& moved,
              std::vector<ColliderSlot*>& regrouped) const;

private:
    struct Watch {
        // What every check reads comes first; what a query's filter reads (object, trigger, terrain) lies
        // within 16 bytes, so that it takes one cache line wherever the list starts.
        const Collider* collider = nullptr;
        const Transform* transform = nullptr;
        const SceneObject* object = nullptr;
        bool trigger = false;
        bool terrain = false;  // queries leave terrains alone
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        int parentCount = 0;
        bool longChain = false;
        Vector3 center;
        // The parents as last synced, nearest first, kept here when there are few of them so that the check
        // reads no other list; longer chains are in the slot's chain.
        static constexpr int kNearParents = 2;
        TransformChain::Link parents[kNearParents];
        // The collider's plain shape settings and a copy of them as synced, when it has such.
        const std::byte* settings = nullptr;
        std::size_t settingsSize = 0;
        alignas(4) std::byte settingsCopy[16];
        ColliderSlot* slot = nullptr;
        Collider::ShapeSpec spec;
        // Terrains: the collider, the map its field was built on, and that map's layout and heights as
        // synced.
        const TerrainCollider* terrainCollider = nullptr;
        const TerrainData* terrainData = nullptr;
        uint64_t terrainLayout = 0;
        uint64_t terrainVersion = 0;
    };

    ChainState Compare(const Watch& watch) const;

    std::vector<Watch> watches_;
    static_assert(offsetof(Watch, terrain) - offsetof(Watch, object) < 16);
};

}  // namespace rc

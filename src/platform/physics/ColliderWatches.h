#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TransformChain.h"

namespace rc {

class Component;
class SceneObject;
class TerrainCollider;
class TerrainData;
class Transform;
struct ColliderSlot;

// What each sync needs to tell whether a collider changed since it was last synced, kept side by side for all
// colliders (in the order and at the indices of the collider list): its transform's local pose and those of
// its near parents, its center, trigger flag and shape settings. The layer is read live, as it decides which
// queries look at the collider. Transforms and colliders report their writes, so a sync compares only the
// colliders listed as touched since they were last synced (written themselves, or under a transform that
// moved or changed parent) and the terrains (whose maps change in place).
class ColliderWatches {
public:
    // A new collider, at the end of the list: it is listed as touched and its watch matches no transform, so
    // the first sync looks at it.
    void Add(ColliderSlot& slot);
    // Mirrors the collider list taking the last collider into `index`.
    void SwapRemove(std::size_t index);
    std::size_t size() const { return watches_.size(); }

    // Lists a collider as touched: the next sync that may look at it compares it.
    static void Touch(ColliderSlot& slot);
    // Records the collider's transforms and settings as they are now; it is no longer touched.
    void Remember(ColliderSlot& slot);
    ChainState Compare(const ColliderSlot& slot) const;
    // Compares the touched colliders and the terrains, and lists, in the order of the collider list, those
    // that moved and those whose parent chain or trigger flag changed; those it compared are no longer
    // touched. A query passes its mask so that colliders it cannot hit are skipped (and stay touched), and
    // leaves terrains alone.
    void Scan(bool query, int layerMask, bool triggers, std::vector<ColliderSlot*>& moved,
              std::vector<ColliderSlot*>& regrouped);

private:
    struct Watch {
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
        // The parents as last synced, nearest first, kept here when there are few of them; longer chains are
        // in the slot's chain.
        static constexpr int kNearParents = 2;
        TransformChain::Link parents[kNearParents];
        // The collider's plain shape settings as synced, when it has such.
        std::size_t settingsSize = 0;
        alignas(4) std::byte settingsCopy[Collider::kShapeSettingsBytes];
        ColliderSlot* slot = nullptr;
        Collider::ShapeSpec spec;
        // Terrains: the collider, the map its field was built on, and that map's layout and heights as
        // synced.
        const TerrainCollider* terrainCollider = nullptr;
        const TerrainData* terrainData = nullptr;
        uint64_t terrainLayout = 0;
        uint64_t terrainVersion = 0;
    };

    // Lists as touched the colliders at and below the transforms moved since the last sync (of any world).
    static void TouchMoved();
    static bool IsCollider(const Component& c);
    static void Untouch(ColliderSlot& slot);
    ChainState Compare(const Watch& watch) const;

    std::vector<Watch> watches_;
    std::vector<ColliderSlot*> touched_;    // in no order; each slot knows its place
    std::vector<ColliderSlot*> terrains_;   // every terrain collider, compared at every sync
    std::vector<ColliderSlot*> compared_;   // scratch of Scan
    std::vector<char> marks_;               // scratch of Scan
    static std::vector<Transform*> moved_;  // scratch of TouchMoved
    static std::vector<const Transform*> walk_;
};

}  // namespace rc

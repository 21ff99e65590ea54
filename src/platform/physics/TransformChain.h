#pragma once

#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace rc {

class Transform;

// How an object's transforms compare with those a sync last saw.
enum class ChainState { Same, Moved, Reparented };

// An object's transform and its parents, nearest first, with the local poses they had when last seen.
// Syncs compare these (for the colliders and bodies they look at) instead of working out world poses again.
class TransformChain {
public:
    // One transform of the chain with its local pose as seen.
    struct Link {
        const Transform* transform;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    void Record(const Transform& from);
    void Clear() { links_.clear(); }
    ChainState Compare(const Transform& from) const;

private:
    std::vector<Link> links_;
};

}  // namespace rc

/*
 * Snapshots the local poses from a transform up to its root, then walks the same path again to
 * tell a moved object from one whose parents changed.
 */
#include "platform/physics/TransformChain.h"

#include "platform/physics/BitwiseSame.h"
#include "platform/scene/Transform.h"

namespace rc {

void TransformChain::Record(const Transform& from) {
    links_.clear();
    for (const Transform* t = &from; t; t = t->parent())
        links_.push_back({t, t->localPosition, t->localRotation, t->localScale});
}

ChainState TransformChain::Compare(const Transform& from) const {
    bool moved = false;
    const Transform* t = &from;
    for (const Link& l : links_) {
        if (t != l.transform) return ChainState::Reparented;
        moved = moved || !Same(t->localPosition, l.position) || !Same(t->localRotation, l.rotation) ||
                !Same(t->localScale, l.scale);
        t = t->parent();
    }
    // Parents left over after the last link mean the chain grew at its root, so an empty record
    // always compares as Reparented.
    if (t) return ChainState::Reparented;
    return moved ? ChainState::Moved : ChainState::Same;
}

}  // namespace rc

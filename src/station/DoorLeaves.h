#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Transform.h"

namespace rc::doorleaves {

// Steps shared by everything that slides door leaves (LeftDoor, RightDoor). Leaves that have gone are
// skipped.

// Moves each leaf a share `t` of the way to its target, turning its position (as a vector from the world
// origin) toward the target's, so that a leaf approaches its target without reaching it.
template <class Leaf>
void SlideToward(const std::vector<Ref<Leaf>>& leaves, float t) {
    for (const Ref<Leaf>& leaf : leaves)
        if (leaf)
            leaf->transform().SetPosition(Vector3::Slerp(leaf->transform().position(), leaf->targetValue, t));
}

template <class Leaf>
void PlaceAtTarget(const std::vector<Ref<Leaf>>& leaves) {
    for (const Ref<Leaf>& leaf : leaves)
        if (leaf) leaf->transform().SetPosition(leaf->targetValue);
}

template <class Leaf>
void Retarget(const std::vector<Ref<Leaf>>& leaves, float amt) {
    for (const Ref<Leaf>& leaf : leaves)
        if (leaf) leaf->SetDoorVector(amt);
}

}  // namespace rc::doorleaves

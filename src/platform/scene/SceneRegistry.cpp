/*
 * Keeps the scenes in the order they were added and finds them by linear search; Add keeps names
 * and build indexes unique, so a lookup has at most one match.
 */
#include "platform/scene/SceneRegistry.h"

#include <algorithm>

namespace rc {

bool SceneRegistry::Add(SceneEntry entry) {
    // An empty name or a missing builder is refused too.
    if (Find(entry.name) || Find(entry.buildIndex) || entry.name.empty() || !entry.build) return false;
    entries_.push_back(std::move(entry));
    return true;
}

const SceneEntry* SceneRegistry::Find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneEntry* SceneRegistry::Find(int buildIndex) const {
    for (const auto& e : entries_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

std::vector<const SceneEntry*> SceneRegistry::All() const {
    // These point into entries_, so a later Add may invalidate them.
    std::vector<const SceneEntry*> out;
    for (const auto& e : entries_) out.push_back(&e);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->buildIndex < b->buildIndex; });
    return out;
}

}  // namespace rc

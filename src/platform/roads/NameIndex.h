#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/ObjectName.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// The components of a list (the graph's nodes or roads) by their objects' names, so that finding one by name
// does not compare the name with every object's. It answers exactly as a scan of the list in its order would:
// the first live entry whose object has the name. Each name keeps its entries in list order. The index holds
// while no object name was written anywhere (ObjectName::writes()); after a write, the next look-up files the
// list again, so an object renamed by any code is found under its new name only.
template <class T>
class NameIndex {
public:
    // The first of `listed` whose object is named `name`, or nullptr.
    T* Find(std::string_view name, const std::vector<Ref<T>>& listed) const {
        if (!Current()) Refile(listed);
        const auto found = byName_.find(std::string(name));
        if (found == byName_.end()) return nullptr;
        const Filed& filed = found->second;
        if (T* item = filed.first.Get(); item && item->sceneObject().name == name) return item;
        for (const Ref<T>& r : filed.more)
            if (T* item = r.Get(); item && item->sceneObject().name == name) return item;
        return nullptr;
    }
    // `item` was just put at the end of the list.
    void Added(T& item) {
        if (!Current()) return;  // filed with the rest at the next look-up
        Filed& filed = byName_[item.sceneObject().name.value()];
        if ((filed.more.empty() && !filed.first) || !Keep(filed, nullptr))
            filed.first = item;
        else
            filed.more.emplace_back(item);
    }
    // `item` is leaving the list (the list keeps its other entries in order).
    void Removed(const T& item) {
        if (!Current()) return;
        const auto found = byName_.find(item.sceneObject().name.value());
        if (found == byName_.end()) return;
        if (!Keep(found->second, &item)) byName_.erase(found);
    }
    void Clear() {
        byName_.clear();
        filed_ = false;
    }

private:
    // The entries of one name in list order: most names have one, which needs no list of its own.
    struct Filed {
        Ref<T> first;
        std::vector<Ref<T>> more;
    };

    // Drops the entries that are gone or are `leaving`, keeping the order; false when none is left.
    static bool Keep(Filed& filed, const T* leaving) {
        std::vector<Ref<T>> kept;
        auto live = [&](const Ref<T>& r) { return r && r.Get() != leaving; };
        if (live(filed.first)) kept.push_back(filed.first);
        for (const Ref<T>& r : filed.more)
            if (live(r)) kept.push_back(r);
        if (kept.empty()) return false;
        filed.first = kept.front();
        filed.more.assign(kept.begin() + 1, kept.end());
        return true;
    }
    bool Current() const { return filed_ && writesSeen_ == ObjectName::writes(); }
    void Refile(const std::vector<Ref<T>>& listed) const {
        byName_.clear();
        for (const Ref<T>& r : listed)
            if (T* item = r.Get()) {
                Filed& filed = byName_[item->sceneObject().name.value()];
                if (!filed.first)
                    filed.first = *item;
                else
                    filed.more.emplace_back(*item);
            }
        writesSeen_ = ObjectName::writes();
        filed_ = true;
    }

    mutable std::unordered_map<std::string, Filed> byName_;
    mutable uint64_t writesSeen_ = 0;
    mutable bool filed_ = false;
};

}  // namespace rc

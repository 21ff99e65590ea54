#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class Engine;

// A scene is a builder function that creates its objects, registered under a name and a build index.
struct SceneEntry {
    std::string name;
    int buildIndex;
    std::function<void(Engine&)> build;
    std::string description;
};

class SceneRegistry {
public:
    // False (and nothing added) when the name or the build index is taken.
    bool Add(SceneEntry entry);
    const SceneEntry* Find(std::string_view name) const;
    const SceneEntry* Find(int buildIndex) const;
    // Ordered by build index.
    std::vector<const SceneEntry*> All() const;

private:
    std::vector<SceneEntry> entries_;
};

}  // namespace rc

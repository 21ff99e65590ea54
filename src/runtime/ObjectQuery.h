#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rc {

class Component;
class Engine;
class SceneObject;

// Finds scene objects by path for scripts and reports. "Can" is every object named Can, wherever it is;
// "Station/Cans/Can" every object named Can that is a child of a Cans that is a child of a Station (the
// first name may be anywhere). A path may end in "#N" to pick the N-th match (from 1). Matches come in
// hierarchy order (roots in creation order, each tree depth first), active or not; templates are left out.
class ObjectQuery {
public:
    static std::vector<SceneObject*> Find(const Engine& engine, std::string_view path);
    // The object's names from its root down, joined by '/'.
    static std::string PathOf(const SceneObject& object);
    // The object's components of the class named `typeName`, in the order they were added.
    static std::vector<Component*> ComponentsOf(const SceneObject& object, std::string_view typeName);

    // "PATH.Component.member" split from the right (object names may hold dots, class and member names do
    // not); false when the text has fewer than two dots or an empty part.
    struct Target {
        std::string path, component, member;
    };
    static bool SplitTarget(std::string_view text, Target& out);
};

}  // namespace rc

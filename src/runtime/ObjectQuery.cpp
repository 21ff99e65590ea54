/*
 * Resolves slash-separated name paths to scene objects by walking the hierarchy afresh on each
 * lookup. Find strips a valid "#N" suffix, splits the rest with Segments, and has Collect descend
 * from the roots, where Matches checks an object's ancestors. Nothing is cached, so "#N" counts
 * matches in the scene as it stands at that call.
 */
#include "runtime/ObjectQuery.h"

#include <charconv>

#include "platform/scene/ComponentType.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {

// Returns at least one segment, which Collect's back() relies on; "a//b" gives "a", "" and "b".
// The views point into `path`, whose text must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        out.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return out;
        start = slash + 1;
    }
}

// Whether `o` is the last of `segments`, its parent the one before, and so on up to the first.
bool Matches(const SceneObject& o, const std::vector<std::string_view>& segments) {
    const SceneObject* at = &o;
    // Runs from the last segment upwards, so "Station/Can" tests the object, then its parent;
    // ancestors above the first segment are not checked.
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (!at || at->name != segments[i]) return false;
        const Transform* parent = at->transform().parent();
        at = parent ? &parent->sceneObject() : nullptr;
    }
    return true;
}

void Collect(SceneObject& o, const std::vector<std::string_view>& segments, std::vector<SceneObject*>& out) {
    // Pushing the object before visiting its children gives the depth-first order that "#N" counts
    // in.
    if (o.name == segments.back() && Matches(o, segments)) out.push_back(&o);
    for (Transform* child : o.transform().children()) Collect(child->sceneObject(), segments, out);
}

}  // namespace

std::vector<SceneObject*> ObjectQuery::Find(const Engine& engine, std::string_view path) {
    int pick = 0;
    // Only a whole positive int is a pick: "Can#2" becomes "Can" with pick 2, while "Can#0",
    // "Can#2x" or an overflowing number stays part of the name.
    if (const std::size_t hash = path.rfind('#'); hash != std::string_view::npos && hash + 1 < path.size()) {
        const std::string_view digits = path.substr(hash + 1);
        int n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size() && n > 0) {
            pick = n;
            path = path.substr(0, hash);
        }
    }
    std::vector<SceneObject*> out;
    // Also catches "#2", whose path is empty once the suffix is gone.
    if (path.empty()) return out;
    const std::vector<std::string_view> segments = Segments(path);
    for (SceneObject* root : engine.RootObjects()) Collect(*root, segments, out);
    if (pick == 0) return out;
    if (static_cast<std::size_t>(pick) > out.size()) return {};
    return {out[pick - 1]};
}

std::string ObjectQuery::PathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const Transform* p = object.transform().parent(); p; p = p->parent())
        path = p->sceneObject().name + "/" + path;
    return path;
}

std::vector<Component*> ObjectQuery::ComponentsOf(const SceneObject& object, std::string_view typeName) {
    std::vector<Component*> out;
    for (const auto& c : object.Components())
        if (c->Type().name == typeName) out.push_back(c.get());
    return out;
}

bool ObjectQuery::SplitTarget(std::string_view text, Target& out) {
    const std::size_t last = text.rfind('.');
    // Rejecting a dot at 0 keeps `last - 1` from wrapping around. "Box.v2.Light.color" splits into
    // "Box.v2", "Light" and "color".
    if (last == std::string_view::npos || last == 0) return false;
    const std::size_t before = text.rfind('.', last - 1);
    if (before == std::string_view::npos) return false;
    out.path = std::string(text.substr(0, before));
    out.component = std::string(text.substr(before + 1, last - before - 1));
    out.member = std::string(text.substr(last + 1));
    return !out.path.empty() && !out.component.empty() && !out.member.empty();
}

}  // namespace rc

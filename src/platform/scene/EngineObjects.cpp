// Engine: creating, copying, destroying and finding scene objects.
#include "platform/scene/Engine.h"

#include <unordered_map>

#include "platform/core/Log.h"

namespace rc {

// Takes ownership of the object. The index is read before the append, so it names the slot the
// object lands in: with three entries present, the new one gets 3.
void Engine::Register(SceneObject& o) {
    o.sceneIndex_ = objects_.size();
    objects_.emplace_back(&o);
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto* o = new SceneObject(*this, std::move(name));
    Register(*o);
    // A child of a template becomes part of that template, and the flag is set before SetParent so
    // the object is already marked when it joins the tree.
    if (parent) {
        o->template_ = parent->sceneObject().template_;
        o->transform().SetParent(parent, false);
    }
    return *o;
}

SceneObject& Engine::CreateTemplate(std::string name) {
    auto* o = new SceneObject(*this, std::move(name));
    o->template_ = true;
    Register(*o);
    return *o;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    // Holds back Awake and OnEnable until the copy is fully wired, including its parent and
    // remapped references.
    BuildScope scope(*this);
    std::unordered_map<const Object*, Object*> map;  // original part → its copy
    std::vector<Component*> copies;

    auto copyTree = [&](auto&& self, const SceneObject& src, Transform* copyParent) -> SceneObject& {
        auto* o = new SceneObject(*this, src.name);
        Register(*o);
        o->tag = src.tag;
        o->layer = src.layer;
        o->isStatic = src.isStatic;
        o->active_ = src.active_;
        // The root is copied with no copyParent, so a copy of a template starts out as an ordinary
        // object, and its children follow it.
        o->template_ = copyParent && copyParent->sceneObject().template_;
        map.emplace(&src, o);
        map.emplace(&src.transform(), &o->transform());
        Transform& t = o->transform();
        t.localPosition = src.transform().localPosition;
        t.localRotation = src.transform().localRotation;
        t.localScale = src.transform().localScale;
        if (copyParent) {
            t.parent_ = copyParent;
            copyParent->children_.push_back(&t);
            t.FieldWritten();
        }
        for (const auto& c : src.Components()) {
            // The new object already has its own transform, filled in above.
            if (c.get() == &src.transform()) continue;
            // A component that can't be cloned is left out of the map too, so references to it
            // from the copies still point at the original's.
            if (!c->Type().clone) {
                Log::Error("cannot copy component " + c->Type().name + " of \"" + src.name + "\"");
                continue;
            }
            Component& copy = o->Attach(c->Type().clone(*c), c->Type());
            map.emplace(c.get(), &copy);
            copies.push_back(&copy);
        }
        for (Transform* child : src.transform().children()) self(self, child->sceneObject(), &t);
        return *o;
    };

    SceneObject& root = copyTree(copyTree, original, nullptr);
    root.name = original.name + "(Clone)";
    // Parenting waits until the whole tree is copied, so a parent inside the original can't alter
    // the child lists while they are walked.
    if (parent) {
        root.template_ = parent->sceneObject().template_;
        root.transform().SetParent(parent, false);
    } else if (original.transform().parent()) {
        // A root has no parent to be relative to, so it takes the original's world values: local x
        // 1 under a plain parent at x 10 becomes 11.
        root.transform().localPosition = original.transform().position();
        root.transform().localRotation = original.transform().rotation();
        root.transform().localScale = original.transform().lossyScale();
    }
    // Settings that point into the copied hierarchy now point at the copies.
    auto lookup = [&](Object* o) -> Object* {
        // Pointers to anything outside the copied tree, null included, come back unchanged.
        const auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // Runs only after every part exists, since a component may refer to one copied later.
    for (Component* c : copies)
        for (const auto& s : c->Type().settings) s->Remap(*c, lookup);
    if (root.activeInHierarchy()) pendingAwake_.emplace_back(root);
    return root;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    // This outer scope outlasts the one in the inner Instantiate, so Awake already sees the final
    // position and rotation.
    BuildScope scope(*this);
    SceneObject& copy = Instantiate(original, parent);
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    return copy;
}

void Engine::Destroy(SceneObject& object) {
    // A repeated request in the same frame is dropped, so the object is queued once.
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    pendingDestroys_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    // Components share the queue with objects, so both kinds stay in the order they were
    // requested.
    pendingDestroys_.emplace_back(&component);
}

void Engine::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}
void Engine::DestroyImmediate(Component& component) {
    DestroyNow(component);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    // SwapScene checks surviveLoad_ on roots only, so a flagged child would still go down with its
    // root.
    if (object.transform().parent()) object.transform().SetParent(nullptr, true);
    object.surviveLoad_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::AllObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->template_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::TemplateRoots() const {
    std::vector<SceneObject*> out;
    // Children of a template carry the flag as well, so the parent test keeps just the top of
    // each.
    for (const auto& o : objects_)
        if (o && !o->transform().parent() && o->template_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->transform().parent() && !o->template_) out.push_back(o.get());
    return out;
}

}  // namespace rc

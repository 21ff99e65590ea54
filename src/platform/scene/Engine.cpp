/*
 * Runs the scene: owns its objects and systems, advances time and calls component hooks in a fixed
 * frame order. Step makes one frame, and FinishFrame ends it with the queued destroys and a
 * pending scene load. A component goes through AwakeComponent, EnableComponent and RunStarts
 * before ListLive puts it into the per-type lists that RunHook walks. Hooks may create, disable or
 * destroy components during such a walk, so the code holds Refs, moves queues aside before walking
 * them, and leaves null holes to be compacted later.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

namespace {

Engine* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-9;

const SceneRegistry& EmptyRegistry() {
    static const SceneRegistry registry;
    return registry;
}

// Every object of a subtree, parents before children.
void CollectTree(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
    // Refs rather than pointers, because hooks run on one object of the list may destroy another.
    out.emplace_back(o);
    for (Transform* child : o.transform().children()) CollectTree(child->sceneObject(), out);
}

// A snapshot to walk while hooks run, since a hook may add or remove components of the same
// object.
std::vector<Ref<Component>> ComponentsOf(const SceneObject& o) {
    std::vector<Ref<Component>> out;
    out.reserve(o.Components().size());
    for (const auto& c : o.Components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

Engine::Engine(Options o)
    : random(o.seed),
      resources(o.assetsPath.empty() ? Resources::DefaultRoot() : o.assetsPath),
      options_(std::move(o)),
      routines_(time) {
    if (gCurrent) throw std::logic_error("only one Engine may exist at a time");
    gCurrent = this;
    if (!options_.scenes) options_.scenes = &EmptyRegistry();
    screen.width = options_.screenWidth;
    screen.height = options_.screenHeight;
    application.dataPath = options_.dataPath;
    if (options_.clockStart) clock.Start(*options_.clockStart);
    // The callback captures this engine, so the destructor has to clear it before the engine is
    // gone.
    Log::SetClock([this] { return std::pair<double, long long>{time.unscaledTime, time.frameCount}; });
}

Engine::~Engine() {
    // Shutdown runs the remaining hooks while systems, objects and Current() still work; the
    // containers are emptied only afterwards.
    Shutdown();
    systems_.clear();
    objects_.clear();
    Log::SetClock({});
    gCurrent = nullptr;
}

Engine& Engine::Current() {
    assert(gCurrent && "no Engine is running");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

PreferenceStore& Engine::prefs() {
    // Created on first use, so the warning about a missing data folder appears only when
    // preferences are really asked for.
    if (!prefs_) {
        if (options_.dataPath.empty())
            Log::Warning("no data folder is set; preferences are kept in memory only");
        prefs_ = std::make_unique<PreferenceStore>(options_.dataPath.empty()
                                                       ? std::filesystem::path(":memory:")
                                                       : options_.dataPath / PreferenceStore::kFileName);
    }
    return *prefs_;
}

// ---- Guarded hook calls ----------------------------------------------------------------------------------

template <class F>
bool Engine::Guard(Component& c, const char* hook, F&& f) {
    // The id is taken before the call because the hook may destroy its own component; the lookup
    // afterwards tells whether `c` may still be touched for the message.
    const ObjectId id = c.Id();
    try {
        f();
        return true;
    } catch (...) {
        LogHookError(Object::Lookup(id) ? &c : nullptr, hook);
    }
    return false;
}

// Must be called from inside a catch block: the bare `throw` below raises the current exception
// again to get at its message.
void Engine::LogHookError(const Component* alive, const char* hook) {
    ++uncaughtErrors_;
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error(std::string("uncaught error in ") + (alive ? alive->Type().name : std::string("a component")) +
               "." + hook + (alive ? " on \"" + alive->sceneObject().name + "\"" : std::string()) + ": " +
               what);
}

bool Engine::CallHook(Component& c, const char* hook, const std::function<void()>& call) {
    return Guard(c, hook, call);
}

// ---- Lifecycle -------------------------------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& e) : engine_(e) {
    ++engine_.buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    // Scopes nest, and only the outermost one wakes the queue. Until then objects can be given
    // their components and values without any Awake seeing them half built.
    if (--engine_.buildDepth_ > 0) return;
    // Awake and enable in creation order; objects created meanwhile join the queue.
    while (!engine_.pendingAwake_.empty()) {
        auto batch = std::move(engine_.pendingAwake_);
        engine_.pendingAwake_.clear();
        for (auto& r : batch)
            if (SceneObject* o = r.Get(); o && o->activeInHierarchy()) engine_.ActivateTree(*o);
    }
}

void Engine::AwakeIfLive(Component& c) {
    SceneObject& o = c.sceneObject();
    if (o.template_) return;
    // Queues the whole object, not the component. An object queued several times does no harm, as
    // awoken_ and enabledHookRan_ stop hooks from running twice.
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(o);
        return;
    }
    if (!o.activeInHierarchy()) return;
    AwakeComponent(c);
}

void Engine::AwakeComponent(Component& c) {
    if (c.awoken_) return;
    // Overrides come before Awake so that it already sees the overridden values. awoken_ is set
    // before the call too, so a nested activation from inside Awake does not wake the component
    // again.
    c.Type().ApplyOverrides(c);
    c.awoken_ = true;
    Ref<Component> alive(c);
    Guard(c, "Awake", [&] { c.Awake(); });
    // Awake may have destroyed, disabled or deactivated the component, so each condition is read
    // afresh.
    if (alive && c.enabled_ && !c.destroyed_ && c.sceneObject().activeInHierarchy()) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
    if (c.enabledHookRan_) return;
    // Set before the hook so that a nested enable returns at once and a SetEnabled(false) inside
    // OnEnable finds something to undo with OnDisable.
    c.enabledHookRan_ = true;
    Ref<Component> alive(c);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!alive || !c.enabledHookRan_) return;  // destroyed or disabled again inside OnEnable
    // A component that has had its Start goes straight back into the hook lists; a new one waits
    // for RunStarts, so that Start precedes its first Update.
    if (c.started_)
        ListLive(c);
    else
        QueueStart(c);
}

void Engine::DisableComponent(Component& c) {
    if (!c.enabledHookRan_) return;
    c.enabledHookRan_ = false;
    // Leaves the lists before OnDisable runs, so the component gets no more frame hooks even if
    // OnDisable throws.
    Unlist(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::ActivateTree(SceneObject& root) {
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(root);
        return;
    }
    std::vector<Ref<SceneObject>> tree;
    CollectTree(root, tree);
    for (auto& r : tree) {
        SceneObject* o = r.Get();
        if (!o || !o->activeInHierarchy()) continue;
        for (auto& cr : ComponentsOf(*o)) {
            Component* c = cr.Get();
            // Checked again for every component, because the hook of the one before may have
            // deactivated this object or destroyed its neighbour.
            if (!c || c->destroyed_ || !o->activeInHierarchy()) continue;
            if (!c->awoken_)
                AwakeComponent(*c);
            else if (c->enabled_)
                EnableComponent(*c);
        }
    }
}

void Engine::DeactivateTree(SceneObject& root) {
    std::vector<Ref<SceneObject>> tree;
    CollectTree(root, tree);
    for (auto& r : tree) {
        SceneObject* o = r.Get();
        if (!o) continue;
        for (auto& cr : ComponentsOf(*o)) {
            Component* c = cr.Get();
            if (!c) continue;
            // Routines are stopped even on disabled components, since disabling alone leaves them
            // running and DisableComponent returns early there.
            routines_.StopAll(*c);
            DisableComponent(*c);
        }
    }
}

void Engine::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(c);
}

void Engine::ListLive(Component& c) {
    const ComponentType& type = c.Type();
    const auto t = static_cast<std::size_t>(type.index);
    // Grown on demand to the type's index: with 2 entries and a type of index 5, it becomes 6
    // long. Growing moves the inner vectors but not their elements, so the list being walked stays
    // where it is.
    if (hookLists_.size() <= t)
        hookLists_.resize(t + 1, std::vector<HookList>(static_cast<int>(Hook::Count)));
    for (int h = 0; h < static_cast<int>(Hook::Count); ++h) {
        if (!type.hooks[h] || c.hookSlot_[h] != kUnlisted) continue;
        HookList& list = hookLists_[t][static_cast<std::size_t>(h)];
        list.pass = type.pass[h];
        // Appending to the list being walked could move the storage its pass is reading. The
        // component waits in joining_ and RunHook appends it after the walk, so it is first called
        // in the next pass.
        if (&list == walking_) {
            c.hookSlot_[h] = kJoining;
            joining_.push_back(&c);
            continue;
        }
        c.hookSlot_[h] = static_cast<int>(list.items.size());
        list.items.push_back(&c);
    }
}

void Engine::Unlist(Component& c) {
    const auto t = static_cast<std::size_t>(c.Type().index);
    for (int h = 0; h < static_cast<int>(Hook::Count); ++h) {
        if (c.hookSlot_[h] == kUnlisted) continue;
        if (c.hookSlot_[h] == kJoining) {
            *std::find(joining_.begin(), joining_.end(), &c) = nullptr;
        } else {
            HookList& list = hookLists_[t][static_cast<std::size_t>(h)];
            // A hole instead of an erase keeps the other components' slots valid and lets a
            // running pass continue; RunHook closes it later.
            list.items[static_cast<std::size_t>(c.hookSlot_[h])] = nullptr;
            list.dirty = true;
        }
        c.hookSlot_[h] = kUnlisted;
    }
}

void Engine::DestroyComponentHooks(Component& c) {
    routines_.StopAll(c);
    DisableComponent(c);
}

void Engine::DestroyNow(SceneObject& object) {
    // Ignores an object that no longer holds its slot in objects_.
    if (object.sceneIndex_ >= objects_.size() || objects_[object.sceneIndex_].get() != &object) return;
    std::vector<Ref<SceneObject>> tree;
    // Hooks may add children to the dying tree; repeat until nothing new needs its hooks run.
    for (std::size_t ran = 0;;) {
        tree.clear();
        CollectTree(object, tree);
        if (ran == tree.size()) break;
        // With a root and two children `ran` becomes 3; if OnDestroy adds a child, the next count
        // is 4 and another round runs. Components already handled are skipped through
        // enabledHookRan_ and destroyed_. Within a round the whole tree is disabled before the
        // first OnDestroy.
        ran = tree.size();
        for (auto& r : tree)
            if (SceneObject* o = r.Get())
                for (auto& cr : ComponentsOf(*o))
                    if (Component* c = cr.Get()) DestroyComponentHooks(*c);
        for (auto& r : tree)
            if (SceneObject* o = r.Get())
                for (auto& cr : ComponentsOf(*o))
                    if (Component* c = cr.Get(); c && c->awoken_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
                    }
    }
    // A hook may have destroyed this object through a nested call, leaving nothing to free.
    if (!Object::Lookup(object.Id())) return;
    object.transform().Detach();
    // Children are freed before their parents. Slots are only emptied, because erasing would shift
    // the sceneIndex_ of later objects; SweepDestroyed does that afterwards.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (SceneObject* o = it->Get()) {
            objectsDirty_ = true;
            objects_[o->sceneIndex_].reset();
        }
}

void Engine::DestroyNow(Component& c) {
    if (&c == &c.sceneObject().transform()) {
        Log::Error("a Transform cannot be destroyed on its own; destroy \"" + c.sceneObject().name +
                   "\" instead");
        return;
    }
    Ref<Component> alive(c);
    DestroyComponentHooks(c);
    if (alive && c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    if (!alive) return;
    auto& list = c.sceneObject().components_;
    // Frees the component, so `c` must not be used after this line.
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }));
}

void Engine::SweepDestroyed() {
    if (!objectsDirty_) return;
    std::erase_if(objects_, [](const auto& o) { return !o; });
    // DestroyNow finds an object's slot through sceneIndex_, so it has to match the position again
    // after compacting.
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    objectsDirty_ = false;
}

// ---- Delayed calls ---------------------------------------------------------------------------------------

void Engine::AddInvoke(Component& owner, std::string name, double seconds, std::function<void()> call) {
    // A negative delay counts as zero. A zero delay asked for in Update runs in the same frame,
    // while one asked for from a delayed call waits for the next, as RunInvokes has already chosen
    // its calls.
    invokes_.push_back(
        {Ref<Component>(owner), std::move(name), time.time + std::max(0.0, seconds), std::move(call)});
}

void Engine::CancelInvokes(const Component& owner, std::string_view name, bool all) {
    // Only marked, because RunInvokes may be holding indexes into this list.
    for (auto& inv : invokes_)
        if (inv.owner.Get() == &owner && (all || inv.name == name)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Component& owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.Get() == &owner && inv.name == name;
    });
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    // Those due now, earliest first (ties in the order they were made).
    std::vector<std::size_t> due;
    // The epsilon absorbs rounding: a call due at 2.0 runs at time 1.9999999995 instead of a frame
    // late.
    for (std::size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && time.time + kTimeEpsilon >= invokes_[i].due) due.push_back(i);
    std::stable_sort(due.begin(), due.end(),
                     [&](auto a, auto b) { return invokes_[a].due < invokes_[b].due; });
    for (std::size_t i : due) {
        if (invokes_[i].cancelled) continue;  // cancelled by an earlier call
        // Marked before the call, so IsInvoking is false inside it and a call that invokes itself
        // again adds a new entry.
        invokes_[i].cancelled = true;
        Component* owner = invokes_[i].owner.Get();
        if (!owner) continue;
        // Function and name are taken out of the entry, because the call may add invokes and move
        // the list's storage.
        auto call = std::move(invokes_[i].call);
        const std::string name = invokes_[i].name;
        Guard(*owner, name.c_str(), call);
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled || !inv.owner; });
}

// ---- Frame loop ------------------------------------------------------------------------------------------

void Engine::RunStarts() {
    // Components enabled by a Start below go into the emptied queue and start next frame.
    auto queue = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : queue) {
        Component* c = r.Get();
        if (!c) continue;
        // Cleared even if Start is skipped, so that enabling the component later can queue it
        // again.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledHookRan_) continue;  // a disabled component starts when enabled
        c->started_ = true;
        Guard(*c, "Start", [&] { c->Start(); });
        if ((c = r.Get()) && c->enabledHookRan_) ListLive(*c);
    }
}

void Engine::RunHook(Hook hook) {
    static constexpr const char* kNames[] = {"Update", "LateUpdate", "FixedUpdate", "OnGUI"};
    const auto h = static_cast<std::size_t>(hook);
    if (dispatchOrder_.size() != hookLists_.size() || dispatchGeneration_ != ComponentType::OrderGeneration())
        SortDispatch();
    for (const std::size_t t : dispatchOrder_) {
        HookList& list = hookLists_[t][h];
        // `end` is fixed here, and `next` moves past a component that threw, so one failing hook
        // does not keep the rest of the list from running.
        const std::size_t end = list.items.size();
        if (end == 0) continue;
        // Nothing is added to the walked list until the walk ends, so its storage stays put; entries of
        // components that leave meanwhile turn null and the pass skips them.
        walking_ = &list;
        Component* const* items = list.items.data();
        std::size_t next = 0;
        while (next < end) {
            try {
                list.pass(items, end, next);
            } catch (...) {
                // A component that destroyed itself before throwing has left the list; do not touch it then.
                LogHookError(items[next], kNames[h]);
                ++next;
            }
        }
        walking_ = nullptr;
        for (Component* c : joining_) {
            if (!c) continue;
            c->hookSlot_[h] = static_cast<int>(list.items.size());
            list.items.push_back(c);
        }
        joining_.clear();
    }
    for (auto& lists : hookLists_) {
        HookList& list = lists[h];
        if (!list.dirty) continue;
        // Closes the holes and renumbers: [A, null, C] becomes [A, C] and C's slot goes from 2 to
        // 1. Only lists of this hook are handled; those of other hooks wait for their own pass.
        std::erase(list.items, nullptr);
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->hookSlot_[h] = static_cast<int>(i);
        list.dirty = false;
    }
}

void Engine::SortDispatch() {
    const std::vector<ComponentType*>& types = ComponentType::All();
    dispatchOrder_.resize(hookLists_.size());
    for (std::size_t t = 0; t < dispatchOrder_.size(); ++t) dispatchOrder_[t] = t;
    std::sort(dispatchOrder_.begin(), dispatchOrder_.end(), [&](std::size_t a, std::size_t b) {
        const ComponentType& x = *types[a];
        const ComponentType& y = *types[b];
        if (x.order != y.order) return x.order < y.order;
        if (x.name != y.name) return x.name < y.name;
        // The index settles equal order and name, so the sequence is the same after each sort.
        return a < b;
    });
    dispatchGeneration_ = ComponentType::OrderGeneration();
}

void Engine::RunGui() {
    const auto h = static_cast<std::size_t>(Hook::OnGUI);
    guiRecord_.clear();
    const bool any =
        std::any_of(hookLists_.begin(), hookLists_.end(), [&](auto& l) { return !l[h].items.empty(); });
    if (!any) return;
    auto pass = [&](GuiEvent e) {
        guiEvent_ = std::move(e);
        RunHook(Hook::OnGUI);
    };
    // Input has y up from the bottom and GUI has y down from the top: on a screen 600 high, y 100
    // becomes 500.
    auto guiPointer = [&](Vector2 p) { return Vector2(p.x, static_cast<float>(screen.height) - p.y); };
    const Vector2 pointer = guiPointer(input.MousePosition());
    // Every frame has a Layout and a Repaint pass, followed by one pass for each input event in
    // the order received.
    pass({GuiEventType::Layout, 0, {}, pointer});
    pass({GuiEventType::Repaint, 0, {}, pointer});
    for (const InputEvent& ev : input.FrameEvents()) {
        GuiEvent e{GuiEventType::Layout, ev.button, ev.key, guiPointer(ev.pointer)};
        switch (ev.kind) {
            case InputEventKind::KeyDown:
                e.type = GuiEventType::KeyDown;
                break;
            case InputEventKind::KeyUp:
                e.type = GuiEventType::KeyUp;
                break;
            case InputEventKind::MouseDown:
                e.type = GuiEventType::MouseDown;
                break;
            case InputEventKind::MouseUp:
                e.type = GuiEventType::MouseUp;
                break;
        }
        pass(e);
    }
    guiEvent_ = {};
}

void Engine::Step(double unscaledDeltaTime) {
    if (shutDown_) return;
    ++time.frameCount;
    time.unscaledDeltaTime = static_cast<float>(unscaledDeltaTime);
    time.unscaledTime += unscaledDeltaTime;
    const double scale = std::max(0.0f, time.timeScale);
    // A negative time scale counts as zero, and the cap keeps a long stall from causing a burst of
    // fixed steps. The unscaled time is not capped.
    time.deltaTime = static_cast<float>(std::min<double>(unscaledDeltaTime * scale, Time::kMaximumDeltaTime));
    time.time += time.deltaTime;
    fixedAccumulator_ += time.deltaTime;
    clock.BeginFrame(unscaledDeltaTime);

    input.BeginFrame();
    // By index: a system may be added lazily by code that runs inside these loops.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);
    RunStarts();

    const float fixed = time.fixedDeltaTime > 0 ? time.fixedDeltaTime : Time::kFixedDeltaTime;
    // With a fixed step of 0.02 and a frame of 0.05, two steps run and 0.01 is carried to the next
    // frame.
    while (fixedAccumulator_ + kTimeEpsilon >= fixed) {
        fixedAccumulator_ -= fixed;
        const float frameDelta = time.deltaTime;
        time.inFixedStep = true;
        // Inside the step deltaTime is the fixed step, so code shared by FixedUpdate and Update
        // can read the same field; the frame's value is put back below.
        time.deltaTime = fixed;
        time.fixedTime += fixed;
        RunHook(Hook::FixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, fixed);
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
    }

    RunHook(Hook::Update);
    RunInvokes();
    routines_.ResumeTimed();
    RunHook(Hook::LateUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
    RunGui();
    routines_.ResumeEndOfFrame();
    FinishFrame();
}

void Engine::FinishFrame() {
    // Destroys requested by hooks of other destroys join the same pass.
    while (!pendingDestroys_.empty()) {
        auto batch = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& r : batch) {
            // A target already gone gives null, fails both casts and is skipped.
            Object* o = r.Get();
            if (auto* so = dynamic_cast<SceneObject*>(o))
                DestroyNow(*so);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyNow(*c);
        }
    }
    SweepDestroyed();

    if (pendingLoad_) {
        PendingLoad& p = *pendingLoad_;
        bool swap = !p.async;
        // The frame that made the request does not count towards the loading time.
        if (p.async && time.frameCount > p.requestFrame) {
            p.remaining -= time.unscaledDeltaTime;
            const double total = std::max(options_.loadTime, 1e-6);
            // Stays at or below 0.9 until the swap: with a load time of 2 and 0.5 remaining it is
            // 0.9 * 0.75 = 0.675.
            p.operation->progress =
                static_cast<float>(std::clamp(0.9 * (1.0 - p.remaining / total), 0.0, 0.9));
            swap = p.remaining <= kTimeEpsilon;
        }
        if (swap) {
            // Moved out and reset before the swap, so a load requested during the swap is not
            // wiped out; `p` is invalid from the reset on.
            PendingLoad load = std::move(p);
            pendingLoad_.reset();
            SwapScene(*load.scene);
            if (load.operation) {
                load.operation->progress = 1;
                load.operation->isDone = true;
            }
        }
    }
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first, so that a nested Shutdown or Step from a quit hook returns at once.
    shutDown_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o || o->template_) continue;
        for (auto& cr : ComponentsOf(*o))
            if (Component* c = cr.Get(); c && c->awoken_ && !c->destroyed_)
                Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
    // Systems shut down while the objects still exist; the objects are destroyed after that.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Shutdown(*this);
    std::vector<Ref<SceneObject>> roots;
    // Roots are enough, as DestroyNow takes the whole subtree. They are held as Refs because one
    // root's hooks may destroy another.
    for (const auto& o : objects_)
        if (o && !o->transform().parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (SceneObject* o = r.Get()) DestroyNow(*o);
    SweepDestroyed();
}

}  // namespace rc

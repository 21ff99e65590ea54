#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/Setting.h"

namespace rc {

class Component;

// The hooks the frame loop dispatches through per-type lists; a class is listed only for the hooks it
// overrides.
enum class Hook { Update, LateUpdate, FixedUpdate, OnGUI, Count };

// What the engine knows of a component class: its name, the hooks it overrides, its settings, how to copy an
// instance, and the --set overrides applied to every new instance before its Awake.
class ComponentType {
public:
    template <class T>
    static ComponentType& Of();

    static const ComponentType* Find(std::string_view name);
    static const std::vector<ComponentType*>& All();

    std::string name;
    int index = 0;  // registration order
    // Where the class's hooks run among other classes' within each pass of a frame: lower orders first, equal
    // ones by class name. It is stated where the class is registered, for the classes whose hooks must run
    // before or after another class's; the others keep 0.
    int order = 0;
    ComponentType& RunsAt(int dispatchOrder);
    // Changes whenever a class registers or changes its order, so dispatch knows to sort again.
    static int OrderGeneration();
    bool hooks[static_cast<int>(Hook::Count)] = {};
    // Per hook the class overrides: a loop over a list of the class's components that calls the class's own
    // hook directly, not through each component's virtual table. It calls items[next] up to items[end - 1],
    // skipping null entries (components that left the list during the pass), and keeps `next` at the
    // component it is calling, so that after an exception the caller knows whose hook threw and resumes after
    // it. The caller guarantees that the items stay where they are while the loop runs.
    using Pass = void (*)(Component* const* items, std::size_t end, std::size_t& next);
    Pass pass[static_cast<int>(Hook::Count)] = {};
    std::vector<std::unique_ptr<Setting>> settings;
    std::vector<NamedOperation> operations;
    std::vector<NamedProperty> properties;
    std::function<std::unique_ptr<Component>(const Component&)> clone;

    const Setting* FindSetting(std::string_view settingName) const;
    // An operation without arguments, as scene data calls them; FindAnyOperation also finds those with some.
    const NamedOperation* FindOperation(std::string_view operationName) const;
    const NamedOperation* FindAnyOperation(std::string_view operationName) const;
    const NamedProperty* FindProperty(std::string_view propertyName) const;
    bool HasHook(Hook h) const { return hooks[static_cast<int>(h)]; }

    // Validated before a run starts; applied in order as instances are created.
    struct Override {
        const Setting* setting;
        std::string text;
    };
    std::vector<Override> overrides;
    // Adds an override; false with a message when the field is unknown or the value does not parse.
    bool AddOverride(std::string_view settingName, std::string_view text, std::string& error);
    static void ClearAllOverrides();
    void ApplyOverrides(Component& c) const;

private:
    template <class T, Hook H>
    static void RunPass(Component* const* items, std::size_t end, std::size_t& next);
    static ComponentType& Register(std::unique_ptr<ComponentType> type);
    static std::string NameFromTypeInfo(const std::type_info& info);
};

}  // namespace rc

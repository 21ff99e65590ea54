/*
 * Keeps the registry of component classes and the lookups by name that text-driven code needs.
 * Of<T>() builds a ComponentType and hands it to Register, which gives it an index and takes
 * ownership for the rest of the program. Overrides are checked against a class's settings when
 * added, and written into an instance later, when the engine is about to wake it.
 */
#include "platform/scene/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace rc {

namespace {
std::vector<std::unique_ptr<ComponentType>>& Types() {
    static std::vector<std::unique_ptr<ComponentType>> types;
    return types;
}
// Same order as Types(), without the ownership, so that All() can hand out plain pointers. The
// position of a type here equals its index, which Engine::SortDispatch relies on.
std::vector<ComponentType*>& TypeList() {
    static std::vector<ComponentType*> list;
    return list;
}
int gOrderGeneration = 0;
}  // namespace

std::string ComponentType::NameFromTypeInfo(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    // A failed demangling falls back to the raw type name. "rc::Camera" becomes "Camera", but a
    // template's name stays whole, because its last "::" may lie inside the template arguments.
    std::string name = status == 0 && demangled ? demangled.get() : info.name();
    // The class name without its namespaces: that is what --set and inspect show.
    if (auto colon = name.rfind("::"); colon != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

ComponentType& ComponentType::Register(std::unique_ptr<ComponentType> type) {
    type->index = static_cast<int>(Types().size());
    // Looked up before the new type joins the list, or it would find itself. A duplicate is still
    // registered, but Find keeps returning the earlier one.
    if (Find(type->name)) Log::Warning("two component classes share the name " + type->name);
    TypeList().push_back(type.get());
    ++gOrderGeneration;
    Types().push_back(std::move(type));
    return *Types().back();
}

ComponentType& ComponentType::RunsAt(int dispatchOrder) {
    order = dispatchOrder;
    // Makes RunHook sort again before its next pass, even if no new type has appeared.
    ++gOrderGeneration;
    return *this;
}

int ComponentType::OrderGeneration() {
    return gOrderGeneration;
}

const ComponentType* ComponentType::Find(std::string_view name) {
    for (const ComponentType* t : TypeList())
        if (t->name == name) return t;
    return nullptr;
}

const std::vector<ComponentType*>& ComponentType::All() {
    return TypeList();
}

const Setting* ComponentType::FindSetting(std::string_view settingName) const {
    for (const auto& s : settings)
        if (s->Name() == settingName) return s.get();
    return nullptr;
}

const NamedOperation* ComponentType::FindOperation(std::string_view operationName) const {
    const NamedOperation* o = FindAnyOperation(operationName);
    return o && o->call ? o : nullptr;
}

const NamedOperation* ComponentType::FindAnyOperation(std::string_view operationName) const {
    for (const auto& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

const NamedProperty* ComponentType::FindProperty(std::string_view propertyName) const {
    for (const auto& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

bool ComponentType::AddOverride(std::string_view settingName, std::string_view text, std::string& error) {
    const Setting* s = FindSetting(settingName);
    if (!s) {
        error = name + " has no setting \"" + setting_text::Escaped(settingName) + "\"";
        return false;
    }
    if (!s->Writable()) {
        error = name + "." + std::string(settingName) + " is wired by the scene and cannot be set from text";
        return false;
    }
    if (!s->CanParse(text)) {
        error = "\"" + setting_text::Escaped(text) + "\" is not a value for " + name + "." +
                std::string(settingName);
        if (const std::string expected = s->Expected(); !expected.empty()) error += " (" + expected + ")";
        return false;
    }
    // The pointer to the setting stays good when `settings` grows, since the settings are held by
    // unique_ptr.
    overrides.push_back({s, std::string(text)});
    return true;
}

void ComponentType::ClearAllOverrides() {
    for (ComponentType* t : TypeList()) t->overrides.clear();
}

void ComponentType::ApplyOverrides(Component& c) const {
    // In the order they were added, so of two overrides for one setting the later is written last.
    for (const Override& o : overrides) o.setting->Set(c, o.text);
}

}  // namespace rc

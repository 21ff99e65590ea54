#include "runtime/EngineReport.h"

#include <ostream>

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "platform/scene/UiDescribable.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

namespace {

// Parses "Type.field=value" and registers it as an override of that component class.
bool ApplySet(const std::string& text, std::string& error) {
    const auto dot = text.find('.');
    const auto eq = text.find('=', dot == std::string::npos ? 0 : dot);
    const std::string shown = setting_text::Escaped(text);
    if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq == dot + 1) {
        error = "--set " + shown + ": expected Type.field=value";
        return false;
    }
    const std::string type = text.substr(0, dot);
    ComponentType* t = nullptr;
    for (ComponentType* c : ComponentType::All())
        if (c->name == type) t = c;
    if (!t) {
        error = "--set " + shown + ": no component class is named " + setting_text::Escaped(type);
        return false;
    }
    std::string why;
    if (!t->AddOverride(text.substr(dot + 1, eq - dot - 1), text.substr(eq + 1), why)) {
        error = "--set " + shown + ": " + why;
        return false;
    }
    return true;
}

// The widgets of `o` and of its active children, depth first.
int DumpWidgets(const SceneObject& o, const std::string& parentPath, std::ostream& out) {
    const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    int shown = 0;
    for (const auto& c : o.Components()) {
        const auto* w = dynamic_cast<const UiDescribable*>(c.get());
        if (!w) continue;
        out << "  " << path << " [" << w->UiKind() << "] " << w->UiContent()
            << (c->enabled() && w->UiEnabled() ? " enabled" : " disabled") << "\n";
        ++shown;
    }
    for (const Transform* child : o.transform().children())
        if (child->sceneObject().activeSelf()) shown += DumpWidgets(child->sceneObject(), path, out);
    return shown;
}

}  // namespace

void EngineReport::Inspect(const Engine& engine, const std::string& name, std::ostream& out) {
    const SceneObject* o = engine.Find(name);
    if (!o) {
        // An inactive object can be inspected too.
        for (const SceneObject* any : engine.AllObjects())
            if (!o && any->name == name) o = any;
    }
    if (!o) {
        Log::Warning("inspect: no object is named \"" + name + "\"");
        return;
    }
    out << "inspect " << o->name << " (tag " << o->tag << ", layer " << o->layer << ", "
        << (o->activeInHierarchy() ? "active" : "inactive") << ")\n";
    for (const auto& c : o->Components()) {
        out << "  " << c->Type().name << (c->enabled() ? "" : " (disabled)") << "\n";
        for (const auto& s : c->Type().settings) out << "    " << s->Name() << " = " << s->Get(*c) << "\n";
    }
}

void EngineReport::DumpUi(const Engine& engine, std::ostream& out) {
    out << "dump-ui at frame " << engine.time.frameCount << "\n";
    int shown = 0;
    for (const SceneObject* root : engine.RootObjects())
        if (root->activeSelf()) shown += DumpWidgets(*root, {}, out);
    if (shown == 0) out << "  (no widgets)\n";
    int drawn = 0;
    if (const GuiState* gui = GuiState::Find(engine))
        for (const GuiState::Control& c : gui->lastRepaint()) {
            out << "  gui: " << GuiState::Describe(c) << "\n";
            ++drawn;
        }
    for (const std::string& line : engine.lastGuiPass()) {
        out << "  gui: " << line << "\n";
        ++drawn;
    }
    if (drawn == 0) out << "  gui: (nothing drawn)\n";
}

void EngineReport::DumpPrefs(Engine& engine, std::ostream& out) {
    for (const auto& [key, value] : engine.prefs().Entries()) out << key << " = " << value << "\n";
}

bool EngineReport::ApplySets(const std::vector<std::string>& sets, std::string& error) {
    ComponentType::ClearAllOverrides();
    for (const std::string& s : sets)
        if (!ApplySet(s, error)) {
            ComponentType::ClearAllOverrides();
            return false;
        }
    return true;
}

}  // namespace rc

/*
 * Clicks a named object's enabled Clickable components from code, and warns when none accepts.
 */
#include "scenes/AutoplayDriver.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Clickable.h"
#include "platform/scene/Engine.h"

namespace rc {

bool AutoplayDriver::Click(Engine& engine, std::string_view name) {
    SceneObject* o = engine.Find(name);
    bool clicked = false;
    // `|=` does not short-circuit, so after one component accepts, the later ones still get their
    // Click.
    if (o)
        for (const auto& c : o->Components())
            if (auto* k = dynamic_cast<Clickable*>(c.get()); k && c->isActiveAndEnabled())
                clicked |= k->Click();
    if (!clicked)
        Log::Warning("click: no active, interactable button is named \"" + std::string(name) + "\"");
    return clicked;
}

}  // namespace rc

/*
 * Publishes the light's fields as named settings and keeps the light registered in its engine's
 * RenderList while it is enabled.
 */
#include "platform/scene/Light.h"

#include "platform/scene/RenderList.h"

namespace rc {

void Light::Settings(SettingList<Light>& s) {
    s.Add("type", &Light::type)
        .Add("color", &Light::color)
        .Add("intensity", &Light::intensity)
        .Add("range", &Light::range)
        .Add("spotAngle", &Light::spotAngle)
        .Add("shadows", &Light::shadows)
        .Add("cullingMask", &Light::cullingMask);
}

void Light::OnEnable() {
    RenderList::Of(engine()).AddLight(*this);
}

void Light::OnDisable() {
    // Find may give null, and then there is no list to leave.
    if (RenderList* list = RenderList::Find(engine())) list->Remove(*this);
}

}  // namespace rc

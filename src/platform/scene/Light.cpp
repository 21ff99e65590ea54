#include "platform/scene/Light.h"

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

}  // namespace rc

#pragma once

#include <array>

#include "platform/core/Color.h"
#include "platform/core/EnumName.h"
#include "platform/scene/Component.h"

namespace rc {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
constexpr auto NamesOf(LightType) {
    return std::array{EnumName<LightType>{LightType::Spot, "Spot"},
                      EnumName<LightType>{LightType::Directional, "Directional"},
                      EnumName<LightType>{LightType::Point, "Point"},
                      EnumName<LightType>{LightType::Area, "Area"}};
}

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
constexpr auto NamesOf(LightShadows) {
    return std::array{EnumName<LightShadows>{LightShadows::None, "None"},
                      EnumName<LightShadows>{LightShadows::Hard, "Hard"},
                      EnumName<LightShadows>{LightShadows::Soft, "Soft"}};
}

// A light source at its object's position, shining along its forward axis (spot and directional lights). A
// disabled light lights nothing.
class Light final : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;      // point and spot lights, world units
    float spotAngle = 30;  // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    int cullingMask = -1;  // layers lit

    static void Settings(SettingList<Light>& s);

    // Joins and leaves the engine's RenderList.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rc

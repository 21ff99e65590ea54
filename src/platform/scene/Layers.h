#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rc {

// The 32 named layers of the engine. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and
// 5 "UI" are built in; scenes name the others.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    Layers();
    int NameToLayer(std::string_view name) const;  // -1 when no layer has the name
    const std::string& LayerToName(int layer) const;
    // Names a free user layer (3 or 6..31); false when the index is built in or out of range.
    bool SetName(int layer, std::string_view name);
    // Bit mask of the named layers; unknown names are left out.
    int GetMask(std::initializer_list<std::string_view> names) const;
    // Every layer but "Ignore Raycast": what ray casts hit when no mask is given.
    static constexpr int kDefaultRaycastMask = ~(1 << kIgnoreRaycast);

private:
    std::array<std::string, kCount> names_;
};

}  // namespace rc

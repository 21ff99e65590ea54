#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Renderer.h"

namespace rc {

// Draws a named sprite image in the object's plane, tinted by `color`; ordered with other sprites by the
// sorting layer and order.
class SpriteRenderer final : public Renderer {
public:
    std::string sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    static void Settings(SettingList<SpriteRenderer>& s);
};

}  // namespace rc

#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// An image on the interface (a lever, a steering wheel, an icon); it is placed and turned by its object's
// transform, and showing another image is a matter of setting spriteName.
class SpriteWidget : public Component, public UiDescribable {
public:
    std::string spriteName;  // empty: no image
    Color color = Color::White();

    static void Settings(SettingList<SpriteWidget>& s) {
        s.Add("spriteName", &SpriteWidget::spriteName).Add("color", &SpriteWidget::color);
    }

    std::string UiKind() const override { return "SpriteWidget"; }
    std::string UiContent() const override;
};

}  // namespace rc

#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// The engine's built-in interface image (a departure board's bar): a sprite, a colour and a fill amount
// that stays within 0..1.
class Image : public Component, public UiDescribable {
public:
    std::string spriteName;
    Color color = Color::White();

    static void Settings(SettingList<Image>& s) {
        s.Add("spriteName", &Image::spriteName).Add("color", &Image::color).Add("fillAmount", &Image::fill_);
    }

    float fillAmount() const { return fill_; }
    void SetFillAmount(float value);

    void Awake() override;

    std::string UiKind() const override { return "Image"; }
    std::string UiContent() const override;

private:
    float fill_ = 1;
};

}  // namespace rc

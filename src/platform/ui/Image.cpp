/*
 * Clamps an image's fill amount and describes its sprite, fill and colour as text.
 */
#include "platform/ui/Image.h"

#include "platform/core/SettingText.h"
#include "platform/ui/WidgetValue.h"

namespace rc {

void Image::SetFillAmount(float value) {
    fill_ = WidgetValue::Clamp(value, 0, 1, fill_, "Image.fillAmount");
}

// The fillAmount setting writes fill_ directly, so it passes the clamp here.
void Image::Awake() {
    SetFillAmount(fill_);
}

std::string Image::UiContent() const {
    return "sprite " + SettingText<std::string>::Format(spriteName) + " fill " +
           setting_text::FormatFloat(fill_) + " colour " + SettingText<Color>::Format(color);
}

}  // namespace rc

/*
 * Passes a sprite's fill through one clamp and describes it as text.
 */
#include "platform/ui/FilledSprite.h"

#include "platform/core/SettingText.h"
#include "platform/ui/WidgetValue.h"

namespace rc {

void FilledSprite::SetFill(float value) {
    fill_ = WidgetValue::Clamp(value, 0, 1, fill_, "FilledSprite.fill");
}

// Settings write fill_ directly, past SetFill, so the value is clamped here.
void FilledSprite::Awake() {
    SetFill(fill_);
}

std::string FilledSprite::UiContent() const {
    return "sprite " + SettingText<std::string>::Format(spriteName) + " fill " +
           setting_text::FormatFloat(fill_);
}

}  // namespace rc

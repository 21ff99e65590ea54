#include "platform/ui/TextLabel.h"

#include "platform/core/SettingText.h"
#include "platform/ui/WidgetValue.h"

namespace rc {

void TextLabel::SetAlpha(float value) {
    alpha_ = WidgetValue::Clamp(value, 0, 1, alpha_, "TextLabel.alpha");
}

// A value written from text (--set) comes in unchecked.
void TextLabel::Awake() {
    SetAlpha(alpha_);
}

std::string TextLabel::UiContent() const {
    std::string out = SettingText<std::string>::Format(text);
    if (alpha_ < 1) out += " alpha " + setting_text::FormatFloat(alpha_);
    return out;
}

}  // namespace rc

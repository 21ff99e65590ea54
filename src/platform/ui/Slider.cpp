#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/SettingText.h"
#include "platform/ui/WidgetValue.h"

namespace rc {

float Slider::Constrain(float v) const {
    v = WidgetValue::Clamp(v, minValue, maxValue, value_, "Slider.value");
    // Round half to even, as the bounds are whole numbers too when this is set.
    return wholeNumbers ? std::nearbyint(v) : v;
}

void Slider::SetValue(float value) {
    value_ = Constrain(value);
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::Awake() {
    SetValue(value_);
}

std::string Slider::UiContent() const {
    return "value " + setting_text::FormatFloat(value());
}

}  // namespace rc

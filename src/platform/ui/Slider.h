#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// A gauge or a draggable bar whose value stays between minValue and maxValue (whole numbers only when
// wholeNumbers is set). Bounds changed after a value was set hold for reading too.
class Slider : public Component, public UiDescribable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    static void Settings(SettingList<Slider>& s) {
        s.Add("minValue", &Slider::minValue)
            .Add("maxValue", &Slider::maxValue)
            .Add("wholeNumbers", &Slider::wholeNumbers)
            .Add("value", &Slider::value_);
    }

    float value() const { return Constrain(value_); }
    void SetValue(float value);
    // Where the value lies between the bounds, 0..1.
    float normalizedValue() const;

    void Awake() override;

    std::string UiKind() const override { return "Slider"; }
    std::string UiContent() const override;

private:
    float Constrain(float v) const;
    float value_ = 0;
};

}  // namespace rc

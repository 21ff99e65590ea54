#pragma once

#include <array>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/EnumName.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// How a filled image grows from empty to full.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
constexpr auto NamesOf(FillMethod) {
    return std::array{EnumName<FillMethod>{FillMethod::Horizontal, "Horizontal"},
                      EnumName<FillMethod>{FillMethod::Vertical, "Vertical"},
                      EnumName<FillMethod>{FillMethod::Radial90, "Radial90"},
                      EnumName<FillMethod>{FillMethod::Radial180, "Radial180"},
                      EnumName<FillMethod>{FillMethod::Radial360, "Radial360"}};
}

// An image drawn only in part, as an indicator (a cool-down, a gauge): fill 0 shows nothing, 1 all of it.
// The fill stays within 0..1 whatever the caller passes, so reading it back tells whether it is full.
class FilledSprite : public Component, public UiDescribable {
public:
    std::string spriteName;
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::Horizontal;

    static void Settings(SettingList<FilledSprite>& s) {
        s.Add("spriteName", &FilledSprite::spriteName)
            .Add("color", &FilledSprite::color)
            .Add("fillMethod", &FilledSprite::fillMethod)
            .Add("fill", &FilledSprite::fill_);
    }

    float fill() const { return fill_; }
    void SetFill(float value);

    void Awake() override;

    std::string UiKind() const override { return "FilledSprite"; }
    std::string UiContent() const override;

private:
    float fill_ = 1;
};

}  // namespace rc

#pragma once

#include <array>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/EnumName.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// Where a label's text sits across its rectangle. Auto: centred on a button, or when an ancestor places the
// label; from the left otherwise.
enum class TextAlignment { Auto, Left, Center, Right };
constexpr auto NamesOf(TextAlignment) {
    return std::array{EnumName<TextAlignment>{TextAlignment::Auto, "Auto"},
                      EnumName<TextAlignment>{TextAlignment::Left, "Left"},
                      EnumName<TextAlignment>{TextAlignment::Center, "Center"},
                      EnumName<TextAlignment>{TextAlignment::Right, "Right"}};
}

// A line of text on the interface: scores, timers, prices. Its alpha fades it (0 invisible, 1 opaque) and
// stays within 0..1 whatever the caller passes.
class TextLabel : public Component, public UiDescribable {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::Auto;

    static void Settings(SettingList<TextLabel>& s) {
        s.Add("text", &TextLabel::text)
            .Add("color", &TextLabel::color)
            .Add("fontSize", &TextLabel::fontSize)
            .Add("alpha", &TextLabel::alpha_)
            .Add("alignment", &TextLabel::alignment);
    }

    float alpha() const { return alpha_; }
    void SetAlpha(float value);

    void Awake() override;

    std::string UiKind() const override { return "TextLabel"; }
    std::string UiContent() const override;

private:
    float alpha_ = 1;
};

}  // namespace rc

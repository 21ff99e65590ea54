#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/UiDescribable.h"

namespace rc {

// The engine's built-in interface text element (a departure board's message line).
class Text : public Component, public UiDescribable {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 14;

    static void Settings(SettingList<Text>& s) {
        s.Add("text", &Text::text).Add("color", &Text::color).Add("fontSize", &Text::fontSize);
    }

    std::string UiKind() const override { return "Text"; }
    std::string UiContent() const override;
};

}  // namespace rc

/*
 * Describes a text element by its formatted text alone.
 */
#include "platform/ui/Text.h"

#include "platform/core/SettingText.h"

namespace rc {

std::string Text::UiContent() const {
    return SettingText<std::string>::Format(text);
}

}  // namespace rc

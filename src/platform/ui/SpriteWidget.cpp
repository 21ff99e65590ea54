/*
 * Describes an image widget by its sprite name, without its colour.
 */
#include "platform/ui/SpriteWidget.h"

#include "platform/core/SettingText.h"

namespace rc {

std::string SpriteWidget::UiContent() const {
    return "sprite " + SettingText<std::string>::Format(spriteName);
}

}  // namespace rc

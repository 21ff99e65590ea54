/*
 * Names the toolkit's component classes to ComponentType::Of in one place, so that they need not
 * wait for a scene to use them.
 */
#include "platform/ui/UiComponentTypes.h"

#include "platform/scene/ComponentType.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"

namespace rc {

// A new widget class needs its own line here, and its header above, to be known before a run.
void RegisterUiComponentTypes() {
    ComponentType::Of<TextLabel>();
    ComponentType::Of<Slider>();
    ComponentType::Of<SpriteWidget>();
    ComponentType::Of<FilledSprite>();
    ComponentType::Of<Button>();
    ComponentType::Of<HoldButton>();
    ComponentType::Of<Image>();
    ComponentType::Of<ScreenRect>();
    ComponentType::Of<Text>();
}

}  // namespace rc

#include "scenes/GameScenes.h"

#include "ads/AdsComponentTypes.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"
#include "scenes/SampleScene.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"

namespace rc {

const SceneRegistry& GameScenes() {
    static const SceneRegistry registry = [] {
        SceneRegistry r;
        r.Add({"sample", 0, BuildSampleScene, "the runtime's sample: a spinning cube and a ticking clock"});
        return r;
    }();
    return registry;
}

void RegisterGameComponentTypes() {
    ComponentType::Of<Transform>();
    ComponentType::Of<TextLabel>();
    ComponentType::Of<Slider>();
    ComponentType::Of<SpriteWidget>();
    ComponentType::Of<FilledSprite>();
    ComponentType::Of<Button>();
    ComponentType::Of<Image>();
    ComponentType::Of<Text>();
    RegisterAdsComponentTypes();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
}

}  // namespace rc

#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// Shows each launch bonus as a floating text: when the mission's point count goes up, a copy of
// `textTemplate` (a text label with a ScoreTextScript) appears at this object's place reading "+N".
class LaunchBonusText : public Component {
public:
    Ref<SceneObject> textTemplate;

    static void Settings(SettingList<LaunchBonusText>& s) {
        s.Add("textTemplate", &LaunchBonusText::textTemplate);
    }

    void Start() override;
    void Update() override;

private:
    int shownCount = 0;
};

}  // namespace rc

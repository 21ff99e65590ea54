#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/ui/TextLabel.h"

namespace rc {

// A floating text (a bonus, a score) that drifts by a fixed step every frame, fades out over `fadeTime`
// seconds of scaled time and then removes its object. The step is set from the first frame's length and never
// scaled again, so at a time scale of 0 the text still drifts but stops fading.
class ScoreTextScript : public Component {
public:
    float fadeTime = 1;

    static void Settings(SettingList<ScoreTextScript>& s) { s.Add("fadeTime", &ScoreTextScript::fadeTime); }

    void Start() override;
    void Update() override;

private:
    double startTime = 0;
    Vector3 moveDirection = Vector3::Zero();
    Ref<TextLabel> label;
};

}  // namespace rc

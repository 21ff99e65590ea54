#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace rc {

class TextLabel;

// The panel shown while a scene loads in the background, with a label that counts dots after "Loading", one
// step every `labelUpdateTime` seconds of scaled time. The panel follows the engine's is-loading flag, polled
// every frame; the dots are started by the button that began the load (LoadLevelOnClickAsync). With
// `dontDestroy` the first instance survives scene loads and serves the whole game; a later copy arriving with
// a scene removes its own object.
class LoadingScreen : public Component, public Singleton<LoadingScreen> {
public:
    static constexpr const char* kLabelUpdate = "LabelUpdate";

    bool dontDestroy = false;
    Ref<SceneObject> loadingScreen;  // the panel
    Ref<TextLabel> loadingLabel;
    std::string labelPerfix = "Loading";
    float labelUpdateTime = 1;  // seconds of scaled time between two dot steps
    bool isShown = false;

    static void Settings(SettingList<LoadingScreen>& s);

    void Awake() override;
    void Update() override;

    void Show();
    void Hide();
    // One dot step after `labelUpdateTime`; then it starts itself again, by name, on this loading screen. The
    // first pass may run on another component (the button that began the load): it outlives neither that
    // component nor this one.
    Routine LabelUpdate();

    int currentPoints() const { return currentPoints_; }

private:
    void SetLabel(const std::string& text);

    int currentPoints_ = 0;
    int maxPoints_ = 3;
    bool removing_ = false;  // a later copy that is taking its object away
};

}  // namespace rc

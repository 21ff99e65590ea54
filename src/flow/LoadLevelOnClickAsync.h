#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace rc {

// A scene button: a click starts loading `levelName` in the background, starts the loading label's dots
// (when a LoadingScreen is live) and asks the ads facade for a paced interstitial, without waiting for it.
// An empty name makes the button inert; a name no scene has is reported and does nothing else.
class LoadLevelOnClickAsync : public Component {
public:
    std::string levelName;

    static void Settings(SettingList<LoadLevelOnClickAsync>& s) {
        s.Add("levelName", &LoadLevelOnClickAsync::levelName)
            .Operation("OnClick", &LoadLevelOnClickAsync::OnClick);
    }

    void OnClick();

private:
    Routine LoadNewLevel();
};

}  // namespace rc

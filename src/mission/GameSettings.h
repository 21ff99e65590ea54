#pragma once

#include <string>

#include "mission/ControlsType.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

// Holds the player's control-scheme choice for the session. With dontDestroy the first instance survives
// scene loads and later copies remove themselves.
class GameSettings : public Component, public Singleton<GameSettings> {
public:
    bool dontDestroy = true;
    ControlsType controlsType = ControlsType::Simple;  // in memory only
    std::string totalDistancePrefName = "TotalDistance";
    std::string currentDistancePrefName = "CurrentDistance";
    int selectedCar = 0;

    static void Settings(SettingList<GameSettings>& s);

    void Awake() override;

    // Placeholders for interface bindings; they do nothing.
    void ReloadNormalBanner() {}
    void ShowInterstitialBanner() {}
    void SaveToLeaderBoard() {}
};

}  // namespace rc

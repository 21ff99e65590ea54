/*
 * Decides in Awake which copy of the settings holder is the shared one. With dontDestroy set, the
 * first copy registers and outlives scene loads, and a later one destroys its object and leaves
 * Instance alone. Without it, the newest copy takes over Instance.
 */
#include "mission/GameSettings.h"

#include "platform/scene/Engine.h"

namespace rc {

void GameSettings::Settings(SettingList<GameSettings>& s) {
    s.Add("dontDestroy", &GameSettings::dontDestroy)
        .Add("controlsType", &GameSettings::controlsType)
        .Add("totalDistancePrefName", &GameSettings::totalDistancePrefName)
        .Add("currentDistancePrefName", &GameSettings::currentDistancePrefName)
        .Add("selectedCar", &GameSettings::selectedCar)
        .Operation("ReloadNormalBanner", &GameSettings::ReloadNormalBanner)
        .Operation("ShowInterstitialBanner", &GameSettings::ShowInterstitialBanner)
        .Operation("SaveToLeaderBoard", &GameSettings::SaveToLeaderBoard);
}

void GameSettings::Awake() {
    if (!dontDestroy) {
        Instance = this;
    } else if (Instance) {
        engine().Destroy(sceneObject());
    } else {
        Instance = this;
        engine().DontDestroyOnLoad(sceneObject());
    }
    // Reached on all three paths, so a car index assigned before Awake is lost and the selection
    // starts from 0.
    selectedCar = 0;
}

}  // namespace rc

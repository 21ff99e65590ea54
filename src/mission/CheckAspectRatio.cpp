/*
 * Compares the screen's width to height once, in Start, and activates exactly one of two cameras,
 * so a later resize has no effect.
 */
#include "mission/CheckAspectRatio.h"

#include "mission/Need.h"
#include "platform/scene/Engine.h"

namespace rc {

void CheckAspectRatio::Settings(SettingList<CheckAspectRatio>& s) {
    s.Add("CameraHD", &CheckAspectRatio::CameraHD).Add("CameraTablet", &CheckAspectRatio::CameraTablet);
}

void CheckAspectRatio::Start() {
    const Screen& screen = engine().screen;
    // Both sides are cast first, as integer division would turn 1280 / 800 into 1. As floats it
    // gives about 1.60000002, which still passes the double 1.6; 1024 / 768 gives 1.33 and does
    // not.
    aspectRatio = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const bool wide = static_cast<double>(aspectRatio) >= kWideRatio;
    Need(CameraHD, "CheckAspectRatio", "CameraHD").SetActive(wide);
    Need(CameraTablet, "CheckAspectRatio", "CameraTablet").SetActive(!wide);
}

}  // namespace rc

#pragma once

namespace rc {

// The screen the game draws to. Headless it is 1280 x 800 unless the runtime is told otherwise.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    int width = 1280;
    int height = 800;
    int sleepTimeout =
        kSystemSetting;  // seconds of inactivity before the device dims, or one of the constants
    float dpi = 96;
    // How large the interface is drawn: the toolkit's widgets (their offsets, sizes and text) are laid out
    // for the screen the scenes were made for and multiplied by this. 1 unless a runtime fits the interface
    // to a smaller screen (a phone's browser does).
    float interfaceScale = 1;
};

}  // namespace rc

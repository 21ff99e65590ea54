#pragma once

#include "scenes/AutoplayDriver.h"

namespace rc {

// Plays the screenshots scene: lets the batch run and quits once it has ended, saying how it ended.
class ScreenshotsAutoplay : public AutoplayDriver {
public:
    void BeforeFrame(Engine& engine) override;
};

}  // namespace rc

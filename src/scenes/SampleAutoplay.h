#pragma once

#include "scenes/AutoplayDriver.h"

namespace rc {

// Plays the sample scene: drives the truck forward, taps Space, steers right, brakes, and quits after five
// seconds.
class SampleAutoplay : public AutoplayDriver {
public:
    void BeforeFrame(Engine& engine) override;
};

}  // namespace rc

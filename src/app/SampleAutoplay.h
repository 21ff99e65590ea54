#pragma once

#include "app/AutoplayDriver.h"

namespace rc {

// Plays the sample scene: taps Space twice, then quits after five seconds.
class SampleAutoplay : public AutoplayDriver {
public:
    void BeforeFrame(Engine& engine) override;
};

}  // namespace rc

#pragma once

#include "platform/adsdk/AdSandboxProfile.h"

namespace rc::testing {

// A sandbox that fills, displays and is watched every time, at fixed times: initialised after 0.5 s, loads in
// 1 s, adverts of 5 s with the reward at 3 s.
inline AdSandboxProfile SteadyAdProfile() {
    AdSandboxProfile p;
    p.name = "steady";
    p.initDelay = 0.5;
    p.fillRate = 1;
    p.loadLatency = 1;
    p.loadLatencyJitter = 0;
    p.displayFailureRate = 0;
    p.watchRate = 1;
    p.clickRate = 0;
    p.adDuration = 5;
    p.rewardAfter = 3;
    p.closeEarlyAfter = 1;
    p.bannerRefresh = 0;
    return p;
}

}  // namespace rc::testing

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/adsdk/AdError.h"
#include "platform/adsdk/AdSandboxScript.h"

namespace rc {

// How the sandbox SDK behaves: how often adverts fill, how long loads and adverts take, how often a display
// fails and how the viewer treats rewarded adverts. All times are real (unscaled) seconds. Scripted outcomes
// are used first; after them every outcome is drawn from a generator seeded with `seed`.
struct AdSandboxProfile {
    std::string name = "default";
    uint64_t seed = 1;
    double initDelay = 1.0;                              // from InitializeSdk to the initialised event
    double fillRate = 0.9;                               // share of loads that fill
    double loadLatency = 1.0;                            // a load takes this long ...
    double loadLatencyJitter = 1.0;                      // ... plus up to this much more
    std::vector<int> failureCodes = {AdError::kNoFill};  // a failed load draws its code from these
    double displayFailureRate = 0.02;                    // share of shows of a ready advert that fail
    double watchRate = 0.85;                             // share of rewarded adverts watched to the reward
    double clickRate = 0.05;                             // share of rewarded adverts clicked
    double adDuration = 15;      // a full-screen advert watched to its end closes after this
    double rewardAfter = 10;     // a watched rewarded advert grants its reward after this
    double closeEarlyAfter = 4;  // a viewer who closes early does so after this
    double bannerRefresh = 30;   // a banner loads a new advert (or retries a failure) this often; 0 never
    double revenue = 0.0015;
    std::string networkName = "Sandbox";
    std::string rewardLabel = "reward";
    int rewardAmount = 1;
    AdSandboxScript bannerScript;
    AdSandboxScript interstitialScript;
    AdSandboxScript rewardedScript;
};

}  // namespace rc

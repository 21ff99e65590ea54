#pragma once

#include <cstdlib>
#include <string>

#include "platform/adsdk/AdSandbox.h"

namespace rc::testing {

// Configures well-formed sandbox ad keys through the environment, as a deployed game would have them, for as
// long as it lives; child rocketcity processes inherit them.
class SandboxAdKeys {
public:
    SandboxAdKeys() {
        setenv("ROCKETCITY_ADS_SDK_KEY", std::string(AdSandbox::kSdkKeyLength, 'k').c_str(), 1);
        setenv("ROCKETCITY_ADS_REWARDED_ID", "00000000000000d3", 1);
        setenv("ROCKETCITY_ADS_BANNER_ID", "00000000000000b1", 1);
        setenv("ROCKETCITY_ADS_INTERSTITIAL_ID", "00000000000000c2", 1);
    }
    ~SandboxAdKeys() {
        for (const char* v : {"ROCKETCITY_ADS_SDK_KEY", "ROCKETCITY_ADS_REWARDED_ID",
                              "ROCKETCITY_ADS_BANNER_ID", "ROCKETCITY_ADS_INTERSTITIAL_ID"})
            unsetenv(v);
    }
    SandboxAdKeys(const SandboxAdKeys&) = delete;
    SandboxAdKeys& operator=(const SandboxAdKeys&) = delete;
};

}  // namespace rc::testing

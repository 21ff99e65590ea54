#pragma once

#include <string>

namespace rc {

// What the SDK reports once it has initialised.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
    std::string countryCode;
};

}  // namespace rc

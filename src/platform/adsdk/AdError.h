#pragma once

#include <string>
#include <string_view>

namespace rc {

// Why an advert failed to load or to show. The codes follow the numbers mobile ad-mediation SDKs report, so
// logs read the same as on a device: 204 (no fill) as in HTTP, the platform's URL-loading numbers for network
// trouble, small negatives for full-screen misuse, -4205 for a display failure and -5001 for an internal
// error. A code without a name here is shown as its number.
struct AdError {
    static constexpr int kNoFill = 204;
    static constexpr int kNetworkError = -1000;
    static constexpr int kNetworkTimeout = -1001;
    static constexpr int kNoNetwork = -1009;
    static constexpr int kFullscreenAdAlreadyShowing = -23;
    static constexpr int kFullscreenAdNotReady = -24;
    static constexpr int kAdDisplayFailed = -4205;
    static constexpr int kInternalError = -5001;

    int code = kInternalError;
    std::string message;

    // The SDK's name for a code ("NoFill"), or empty when it has none.
    static std::string_view NameOf(int code);
    // The name of this error's code, or its decimal number when the code has no name.
    std::string CodeName() const;
};

}  // namespace rc

/*
 * Maps error codes to their short names, falling back to the number itself.
 */
#include "platform/adsdk/AdError.h"

namespace rc {

std::string_view AdError::NameOf(int code) {
    switch (code) {
        case kNoFill:
            return "NoFill";
        case kNetworkError:
            return "NetworkError";
        case kNetworkTimeout:
            return "NetworkTimeout";
        case kNoNetwork:
            return "NoNetwork";
        case kFullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case kFullscreenAdNotReady:
            return "FullscreenAdNotReady";
        case kAdDisplayFailed:
            return "AdDisplayFailed";
        case kInternalError:
            return "InternalError";
        default:
            // An empty view marks a code without a name, which is what CodeName tests for.
            return {};
    }
}

std::string AdError::CodeName() const {
    const std::string_view name = NameOf(code);
    // Code 204 gives "NoFill", while an unnamed code such as 7 gives "7".
    return name.empty() ? std::to_string(code) : std::string(name);
}

}  // namespace rc

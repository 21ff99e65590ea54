#pragma once

#include <string>

namespace rc {

// What the SDK tells about one advert: which ad unit served it, in which format, from which network, and what
// it earned. The creative identifier is unique per advert the sandbox fills, so listeners can tell adverts
// apart.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTER" or "REWARDED"
    std::string networkName;
    std::string creativeIdentifier;
    double revenue = 0;  // in US dollars, for this one impression
};

}  // namespace rc

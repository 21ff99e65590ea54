#pragma once

#include <string>

namespace rc {

// The reward a rewarded advert grants, as configured for its ad unit.
struct AdReward {
    std::string label;
    int amount = 0;
};

}  // namespace rc

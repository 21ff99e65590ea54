#pragma once

#include "ads/AdsManager.h"

namespace rc::testing {

// The ads facade's state is class-wide and lasts for a process's run; a test that runs an engine of its own
// holds one of these so that it starts from a fresh facade and leaves one behind.
class AdsClassState {
public:
    AdsClassState() { AdsManager::ResetClassState(); }
    ~AdsClassState() { AdsManager::ResetClassState(); }
    AdsClassState(const AdsClassState&) = delete;
    AdsClassState& operator=(const AdsClassState&) = delete;
};

}  // namespace rc::testing

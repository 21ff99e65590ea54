#pragma once

#include <cstdint>

namespace rc {

// How a finished run compares with the stored record.
enum class ScoreType : int32_t {
    BestScore = 0,   // a higher score is better
    BestTime = 1,    // a lower non-zero time in seconds is better
    TotalScore = 2,  // scores accumulate
};

}  // namespace rc

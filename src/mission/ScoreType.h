#pragma once

#include <array>
#include <cstdint>

#include "platform/core/EnumName.h"

namespace rc {

// How a finished run compares with the stored record.
enum class ScoreType : int32_t {
    BestScore = 0,   // a higher score is better
    BestTime = 1,    // a lower non-zero time in seconds is better
    TotalScore = 2,  // scores accumulate
};
constexpr auto NamesOf(ScoreType) {
    return std::array{EnumName<ScoreType>{ScoreType::BestScore, "BestScore"},
                      EnumName<ScoreType>{ScoreType::BestTime, "BestTime"},
                      EnumName<ScoreType>{ScoreType::TotalScore, "TotalScore"}};
}

}  // namespace rc

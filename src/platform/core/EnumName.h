#pragma once

#include <string_view>

namespace rc {

// One named value of an enumeration. An enumeration that is a setting lists every value it may hold with a
// function beside it, found by argument-dependent lookup, so that text can name the value and text naming
// no value is refused:
//   constexpr auto NamesOf(ScoreType) { return std::array{EnumName<ScoreType>{ScoreType::BestScore,
//   "BestScore"}, ...}; }
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

}  // namespace rc

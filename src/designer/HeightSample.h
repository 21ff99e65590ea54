#pragma once

#include <array>

#include "platform/core/EnumName.h"

namespace rc {

// How the road plotter picks the next ground point from a fan of samples: an even grade towards the goal,
// the smallest climb from the current point, or the lowest ground.
enum class HeightSample { EvenElevation = 0, MinElevationDiff = 1, MinElevation = 2 };
constexpr auto NamesOf(HeightSample) {
    return std::array{EnumName<HeightSample>{HeightSample::EvenElevation, "EvenElevation"},
                      EnumName<HeightSample>{HeightSample::MinElevationDiff, "MinElevationDiff"},
                      EnumName<HeightSample>{HeightSample::MinElevation, "MinElevation"}};
}

}  // namespace rc

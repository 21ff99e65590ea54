/*
 * Defines the building types with fixed numbers and pairs each with its text; NamesOf uses its
 * argument only to select the overload by type.
 */
#pragma once

#include <array>

#include "platform/core/EnumName.h"

namespace rc {

// What a cell builds on its lots.
enum class BuildingType { Downtown = 0, Industrial = 1, Residential = 2 };
constexpr auto NamesOf(BuildingType) {
    return std::array{EnumName<BuildingType>{BuildingType::Downtown, "Downtown"},
                      EnumName<BuildingType>{BuildingType::Industrial, "Industrial"},
                      EnumName<BuildingType>{BuildingType::Residential, "Residential"}};
}

}  // namespace rc

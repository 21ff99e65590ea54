#pragma once

namespace rc {

// What a cell builds on its lots.
enum class BuildingType { Downtown = 0, Industrial = 1, Residential = 2 };

}  // namespace rc

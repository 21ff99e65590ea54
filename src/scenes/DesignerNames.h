#pragma once

#include <string_view>

// The names of the designer scene's objects that its driver looks up.
namespace rc::designer_names {

// The car the designer swaps in to drive the city.
constexpr std::string_view kCar = "Car";

}  // namespace rc::designer_names

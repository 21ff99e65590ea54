#pragma once

#include <cstdint>

namespace rc {

// The player's control scheme; the values match the vehicle package's ControlScheme.
enum class ControlsType : int32_t { Simple = 0, Accelerometer = 1 };

}  // namespace rc

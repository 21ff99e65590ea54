#pragma once

#include <array>
#include <cstdint>

#include "platform/core/EnumName.h"

namespace rc {

// The player's control scheme; the values match the vehicle package's ControlScheme.
enum class ControlsType : int32_t { Simple = 0, Accelerometer = 1 };
constexpr auto NamesOf(ControlsType) {
    return std::array{EnumName<ControlsType>{ControlsType::Simple, "Simple"},
                      EnumName<ControlsType>{ControlsType::Accelerometer, "Accelerometer"}};
}

}  // namespace rc

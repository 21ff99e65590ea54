#pragma once

#include <array>

#include "platform/core/EnumName.h"

namespace rc {

// The city designer's editing state: what a click edits.
enum class UserState { Node = 0, Road = 1, Cell = 2 };
constexpr auto NamesOf(UserState) {
    return std::array{EnumName<UserState>{UserState::Node, "Node"},
                      EnumName<UserState>{UserState::Road, "Road"},
                      EnumName<UserState>{UserState::Cell, "Cell"}};
}

}  // namespace rc

#pragma once

namespace rc {

// The city designer's editing state: what a click edits.
enum class UserState { Node = 0, Road = 1, Cell = 2 };

}  // namespace rc

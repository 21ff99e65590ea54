#pragma once

#include <array>

#include "platform/core/EnumName.h"

namespace rc {

// How a lock item is unlocked: by watching a rewarded advert, or by paying currency.
enum class TypeOfLock { Simple = 0, Shop = 1 };
constexpr auto NamesOf(TypeOfLock) {
    return std::array{EnumName<TypeOfLock>{TypeOfLock::Simple, "Simple"},
                      EnumName<TypeOfLock>{TypeOfLock::Shop, "Shop"}};
}

}  // namespace rc

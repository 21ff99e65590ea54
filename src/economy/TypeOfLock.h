#pragma once

namespace rc {

// How a lock item is unlocked: by watching a rewarded advert, or by paying currency.
enum class TypeOfLock { Simple = 0, Shop = 1 };

}  // namespace rc

#pragma once

#include <string>
#include <string_view>

// The names of the shop's objects that its driver and input scripts look up. A part of an item is named after
// the item and the part: the quantity of "Fuel" is "FuelQuantity" (Part(kFuel, kQuantity)).
namespace rc::shop_names {

constexpr std::string_view kCurrencyLabel = "CurrencyLabel";

// The consumables: each a button that asks to buy it, with its parts.
constexpr std::string_view kFuel = "Fuel";
constexpr std::string_view kShield = "Shield";
constexpr std::string_view kTurbo = "Turbo";
constexpr std::string_view kPrice = "Price";
constexpr std::string_view kQuantity = "Quantity";
constexpr std::string_view kSoldOut = "SoldOut";
constexpr std::string_view kBuyDialog = "BuyDialog";
constexpr std::string_view kBuyPrice = "BuyPrice";
constexpr std::string_view kBuyYes = "BuyYes";
constexpr std::string_view kBuyNo = "BuyNo";

// The locks: "Unlock" + the lock is its button; a local lock shows its overlay, the lock + "Lock".
constexpr std::string_view kNightMap = "NightMap";
constexpr std::string_view kGoldTruck = "GoldTruck";
constexpr std::string_view kDesertMap = "DesertMap";
constexpr std::string_view kUnlock = "Unlock";
constexpr std::string_view kLock = "Lock";
constexpr std::string_view kOpenGarage = "OpenGarage";
constexpr std::string_view kOpenMaps = "OpenMaps";
constexpr std::string_view kSimpleLockOverlay = "SimpleLockOverlay";
constexpr std::string_view kSimpleLockDialog = "SimpleLockDialog";
constexpr std::string_view kWatchAdYes = "WatchAdYes";
constexpr std::string_view kWatchAdNo = "WatchAdNo";
constexpr std::string_view kShopLockDialog = "ShopLockDialog";
constexpr std::string_view kLockPrice = "LockPrice";
constexpr std::string_view kShopLockYes = "ShopLockYes";
constexpr std::string_view kShopLockNo = "ShopLockNo";

// The hourly rewards, each with its claim button; the reward + "Ready" shows while it can be claimed, the
// reward + "Timer" its cool-down.
constexpr std::string_view kHourlyGift = "HourlyGift";
constexpr std::string_view kClaimGift = "ClaimGift";
constexpr std::string_view kHourlyBonus = "HourlyBonus";
constexpr std::string_view kClaimBonus = "ClaimBonus";
constexpr std::string_view kReady = "Ready";
constexpr std::string_view kTimer = "Timer";
constexpr std::string_view kRewardDialog = "RewardDialog";
constexpr std::string_view kRewardYes = "RewardYes";
constexpr std::string_view kRewardNo = "RewardNo";

// The name of an item's part, or of a lock's button: the two names one after the other.
inline std::string Part(std::string_view first, std::string_view second) {
    return std::string(first).append(second);
}

}  // namespace rc::shop_names

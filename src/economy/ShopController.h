#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/TextLabel.h"

namespace rc {

// The shop's controller and the holder of the player's wallet: one signed balance kept under
// "shopcurrency" in the preference store. Every change of the balance goes the same way: change
// `currency`, then `SaveCurrency`, then `UpdateCurrencyUI`.
class ShopController : public Component, public Singleton<ShopController> {
public:
    static constexpr const char* kCurrencyKey = "shopcurrency";

    int32_t currency = 0;  // replaced by the stored balance at creation
    Ref<TextLabel> currencyLabel;

    static void Settings(SettingList<ShopController>& s);

    void Awake() override;

    void AddCurrency(int32_t value);
    void SaveCurrency();
    void UpdateCurrencyUI();
    bool CanBuy(int32_t price) const { return currency >= price; }
};

}  // namespace rc

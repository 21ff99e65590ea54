#include "economy/ShopController.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"

namespace rc {

void ShopController::Settings(SettingList<ShopController>& s) {
    s.Add("currency", &ShopController::currency)
        .Add("currencyLabel", &ShopController::currencyLabel)
        .Operation("SaveCurrency", &ShopController::SaveCurrency)
        .Operation("UpdateCurrencyUI", &ShopController::UpdateCurrencyUI);
}

void ShopController::Awake() {
    Instance = this;
    currency = prefs().GetInt(kCurrencyKey, 0);
    UpdateCurrencyUI();
}

void ShopController::AddCurrency(int32_t value) {
    // The balance has no bounds; past the 32-bit range it wraps as the stored integer would.
    currency = static_cast<int32_t>(static_cast<uint32_t>(currency) + static_cast<uint32_t>(value));
    SaveCurrency();
    UpdateCurrencyUI();
}

void ShopController::SaveCurrency() {
    prefs().SetInt(kCurrencyKey, currency);
}

void ShopController::UpdateCurrencyUI() {
    if (TextLabel* label = currencyLabel.Get()) label->text = std::to_string(currency);
}

}  // namespace rc

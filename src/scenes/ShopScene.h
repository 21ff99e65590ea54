#pragma once

namespace rc {

class Engine;

// The shop: consumables bought through a purchase dialog, a one-time livery unlocked by a first purchase,
// locks opened by a rewarded advert or by currency, two hourly rewards, the wallet, and the ads facade
// with its mediation adapter.
void BuildShopScene(Engine& engine);

}  // namespace rc

#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace rc {

class ShopController;

// A one-time item of the shop (an entry of a selection list), unlocked for good by the first purchase of the
// consumable that links to it, or whenever it is enabled with `lockOnStart` off. Its state is stored under
// "shoplistitem_" + index (1 unlocked). The one-time item that registered last with the controller drives the
// controller's shared lock overlay.
class ShopListItem : public Component {
public:
    bool lockOnStart = false;
    int32_t itemIndex = 0;  // set at the controller's creation to the index of the consumable linking to it
    bool available = false;
    Ref<ShopController> sc;

    static void Settings(SettingList<ShopListItem>& s);
    static std::string Key(int32_t index) { return "shoplistitem_" + std::to_string(index); }

    void OnEnable() override;
    void OnDisable() override;

    void Unlock();
    void Lock();

private:
    void ApplyLockState(bool flag);  // flag: unlocked
};

}  // namespace rc

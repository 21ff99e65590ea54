#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace rc {

class ShopController;
class ShopListItem;

// A consumable of the shop: bought one unit at a time for `price` up to `maxQuantity` owned units, stored
// under "shopitem_" + index + "_quantity", and used up one unit at a time. Its first purchase unlocks the
// linked one-time item for good. The item can be bought while it owns fewer than its maximum; reaching the
// maximum locks it until it is enabled again.
class ShopItem : public Component {
public:
    int32_t itemIndex = 0;
    int32_t price = 100;
    int32_t maxQuantity = 9;
    Ref<ShopListItem> unlockableItem;
    Ref<TextLabel> priceLabel;     // optional
    Ref<TextLabel> quantityLabel;  // optional
    bool hideQuantityOnDisable = false;
    Ref<SceneObject> lockUI;  // optional: the item's own lock overlay
    Ref<Button> buyButton;    // unset: the button on the item's own object
    int32_t currentQuantity = 0;
    bool available = false;
    Ref<ShopController> sc;

    static void Settings(SettingList<ShopItem>& s);
    static std::string QuantityKey(int32_t index) {
        return "shopitem_" + std::to_string(index) + "_quantity";
    }

    void OnEnable() override;
    void Start() override;

    // Opens the controller's purchase dialog for this item.
    void ShowDialog();
    void Buy();
    void UseItem();
    void Unlock();
    void Lock();
    void SetListItemIndex();

private:
    void UpdateQuantityLabel();
    void UpdatePriceLabel();
    void ApplyLockState(bool flag);  // flag: unlocked
};

}  // namespace rc

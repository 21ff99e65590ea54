#pragma once

#include <cstdint>
#include <string>

#include "economy/TypeOfLock.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

class RewardedVideoController;

// Something that starts locked and is unlocked by a rewarded advert (a simple lock) or by paying `price` (a
// shop lock); the state is stored under "lockitem_" + index (1 unlocked). A global item shows its lock on
// the controller's shared overlay of its type and makes itself the controller's current item when it
// initialises; a local one shows it on its own overlay.
class LockItem : public Component {
public:
    TypeOfLock typeLock = TypeOfLock::Simple;
    int32_t itemIndex = 0;
    int32_t price = 100;
    bool lockOnStart = false;  // off: unlocked (and stored so) at every initialisation
    bool useGlobalLock = true;
    Ref<SceneObject> localLockUI;
    bool available = false;
    Ref<RewardedVideoController> RVC;
    bool isInitialized = false;

    static void Settings(SettingList<LockItem>& s);
    static std::string Key(int32_t index) { return "lockitem_" + std::to_string(index); }

    void OnEnable() override;
    void OnDisable() override;

    // Called when the item is enabled and at the controller's creation; the first call only marks the item
    // initialised, so an item in the controller's list that is also enabled at load is set up once.
    void InitLockItem();
    void ShowLockDialog();
    void Unlock();
    void Lock();
    void Buy();

private:
    void ApplyLockState(bool flag);  // flag: unlocked
};

}  // namespace rc
